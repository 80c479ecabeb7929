/*
 * Wraps an inner action with easing::rateInOut at the rate kept by EaseRateAction.
 */
#include "scene2d/actions/EaseInOut.h"

#include "scene2d/actions/Easing.h"

namespace s2d {

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseInOut>(inner, rate);
}

EaseInOut* EaseInOut::clone() const {
    // Takes the current rate_, so a change made through setRate carries over to the copy.
    return EaseInOut::create(inner_->clone(), rate_);
}

ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseInOut::create(r, rate_)) : nullptr;
}

float EaseInOut::ease(float t) const {
    return easing::rateInOut(t, rate_);
}

}  // namespace s2d
