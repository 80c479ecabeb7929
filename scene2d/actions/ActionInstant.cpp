#include "scene2d/actions/ActionInstant.h"

namespace s2d {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    // Marked first: applying it may remove the target and stop this action.
    done_ = true;
    update(1.0f);
}

}  // namespace s2d
