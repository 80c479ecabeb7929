/*
 * Wraps an inner action with easing::rateOut at the rate kept by EaseRateAction.
 */
#include "scene2d/actions/EaseOut.h"

#include "scene2d/actions/EaseIn.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseOut>(inner, rate);
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(inner_->clone(), rate_);
}

ActionEase* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    // EaseIn gets the same rate, not 1 / rate, because rateOut does the division itself.
    return r ? static_cast<ActionEase*>(EaseIn::create(r, rate_)) : nullptr;
}

float EaseOut::ease(float t) const {
    return easing::rateOut(t, rate_);
}

}  // namespace s2d
