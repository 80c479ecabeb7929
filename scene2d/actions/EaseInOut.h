#pragma once
// Eases in with a rate over the first half and out over the second.
#include "scene2d/actions/EaseRateAction.h"

namespace s2d {

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);

    EaseInOut* clone() const override;
    // The mirrored easing (EaseInOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
