/*
 * Wraps an inner action with easing::rateIn at the rate kept by EaseRateAction.
 */
#include "scene2d/actions/EaseIn.h"

#include "scene2d/actions/EaseOut.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseIn>(inner, rate);
}

EaseIn* EaseIn::clone() const {
    return EaseIn::create(inner_->clone(), rate_);
}

ActionEase* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The rate is passed on unchanged: with 2, this class uses t^2 and EaseOut t^(1/2).
    return r ? static_cast<ActionEase*>(EaseOut::create(r, rate_)) : nullptr;
}

float EaseIn::ease(float t) const {
    return easing::rateIn(t, rate_);
}

}  // namespace s2d
