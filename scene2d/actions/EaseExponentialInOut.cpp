/*
 * Wraps an inner action with easing::exponentialInOut, cloning or reversing that action along with
 * itself.
 */
#include "scene2d/actions/EaseExponentialInOut.h"

#include "scene2d/actions/Easing.h"

namespace s2d {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseExponentialInOut>(inner);
}

EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return EaseExponentialInOut::create(inner_->clone());
}

ActionEase* EaseExponentialInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    // Both halves have the same shape about the midpoint (0.5 at t = 0.5), so the mirror is this
    // class again.
    return r ? static_cast<ActionEase*>(EaseExponentialInOut::create(r)) : nullptr;
}

float EaseExponentialInOut::ease(float t) const {
    return easing::exponentialInOut(t);
}

}  // namespace s2d
