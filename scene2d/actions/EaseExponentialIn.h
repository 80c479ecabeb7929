#pragma once
// Exponential ease-in: 0 at t = 0, then 2^(10 (t - 1)) - 0.001 (ends at 0.999, as the game's
// curved paths expect).
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseExponentialIn* clone() const override;
    // The mirrored easing (EaseExponentialOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
