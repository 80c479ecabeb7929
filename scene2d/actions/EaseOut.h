#pragma once
// Eases out with a rate: progress = t^(1 / rate) (decelerating for rate > 1).
#include "scene2d/actions/EaseRateAction.h"

namespace s2d {

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

    EaseOut* clone() const override;
    // The mirrored easing (EaseIn) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
