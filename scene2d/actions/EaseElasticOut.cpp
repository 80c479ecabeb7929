/*
 * Wraps an inner action with easing::elasticOut, using the period kept by EaseElastic.
 */
#include "scene2d/actions/EaseElasticOut.h"

#include "scene2d/actions/EaseElasticIn.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    return createAutoreleased<EaseElasticOut>(inner, period);
}

EaseElasticOut* EaseElasticOut::clone() const {
    // Without period_ here the copy would fall back to the default argument, 0.3, and swing at a
    // different pace.
    return EaseElasticOut::create(inner_->clone(), period_);
}

ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseElasticIn::create(r, period_)) : nullptr;
}

float EaseElasticOut::ease(float t) const {
    return easing::elasticOut(t, period_);
}

}  // namespace s2d
