#pragma once
// Eases in with a rate: progress = t^rate (accelerating for rate > 1).
#include "scene2d/actions/EaseRateAction.h"

namespace s2d {

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

    EaseIn* clone() const override;
    // The mirrored easing (EaseOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
