/*
 * Remembers the target; stop() clears target_ but leaves originalTarget_ set.
 */
#include "scene2d/actions/Action.h"

namespace s2d {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

}  // namespace s2d
