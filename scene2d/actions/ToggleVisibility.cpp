/*
 * Inverts whatever visibility the target has when the update runs.
 */
#include "scene2d/actions/ToggleVisibility.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

void ToggleVisibility::update(float /*t*/) {
    if (target_) target_->setVisible(!target_->isVisible());
}

}  // namespace s2d
