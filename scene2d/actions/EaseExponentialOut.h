#pragma once
// Exponential ease-out: 1 - 2^(-10 t), exactly 1 at t = 1.
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseExponentialOut* clone() const override;
    // The mirrored easing (EaseExponentialIn) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
