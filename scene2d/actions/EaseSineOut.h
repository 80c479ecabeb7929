#pragma once
// Sine ease-out: sin(t pi / 2).
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseSineOut* clone() const override;
    // The mirrored easing (EaseSineIn) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
