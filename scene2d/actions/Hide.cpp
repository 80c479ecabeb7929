/*
 * Hides the target when updated, if there is one, and reverses into Show.
 */
#include "scene2d/actions/Hide.h"

#include "scene2d/actions/Show.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float /*t*/) {
    if (target_) target_->setVisible(false);
}

}  // namespace s2d
