/*
 * Switches the target's visibility on, whatever the progress value; without a target nothing
 * happens.
 */
#include "scene2d/actions/Show.h"

#include "scene2d/actions/Hide.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float /*t*/) {
    if (target_) target_->setVisible(true);
}

}  // namespace s2d
