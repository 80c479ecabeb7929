#pragma once
// Exponential ease-in over the first half, ease-out over the second; exact at both ends.
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseExponentialInOut* clone() const override;
    // The mirrored easing (EaseExponentialInOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
