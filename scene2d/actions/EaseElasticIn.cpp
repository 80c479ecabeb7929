/*
 * Wraps an inner action with easing::elasticIn, using the period kept by EaseElastic.
 */
#include "scene2d/actions/EaseElasticIn.h"

#include "scene2d/actions/EaseElasticOut.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    return createAutoreleased<EaseElasticIn>(inner, period);
}

EaseElasticIn* EaseElasticIn::clone() const {
    return EaseElasticIn::create(inner_->clone(), period_);
}

ActionEase* EaseElasticIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The period goes along because the two curves mirror each other only when it is equal. An
    // inner action without a reverse gives null.
    return r ? static_cast<ActionEase*>(EaseElasticOut::create(r, period_)) : nullptr;
}

float EaseElasticIn::ease(float t) const {
    return easing::elasticIn(t, period_);
}

}  // namespace s2d
