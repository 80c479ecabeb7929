/*
 * Wraps an inner action and takes its progress from easing::backInOut.
 */
#include "scene2d/actions/EaseBackInOut.h"

#include "scene2d/actions/Easing.h"

namespace s2d {

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseBackInOut>(inner);
}

EaseBackInOut* EaseBackInOut::clone() const {
    return EaseBackInOut::create(inner_->clone());
}

ActionEase* EaseBackInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The curve is its own mirror (about -0.1 at t = 0.25, 1.1 at 0.75), so the same class serves.
    return r ? static_cast<ActionEase*>(EaseBackInOut::create(r)) : nullptr;
}

float EaseBackInOut::ease(float t) const {
    return easing::backInOut(t);
}

}  // namespace s2d
