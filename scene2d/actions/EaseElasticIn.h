#pragma once
// Elastic ease-in: growing oscillations before the end, period in fractions of the duration.
#include "scene2d/actions/EaseElastic.h"

namespace s2d {

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* inner, float period = kDefaultPeriod);

    EaseElasticIn* clone() const override;
    // The mirrored easing (EaseElasticOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
