#pragma once
// Elastic ease-out: decaying oscillations around the end, period in fractions of the duration.
#include "scene2d/actions/EaseElastic.h"

namespace s2d {

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* inner, float period = kDefaultPeriod);

    EaseElasticOut* clone() const override;
    // The mirrored easing (EaseElasticIn) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
