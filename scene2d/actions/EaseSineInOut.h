#pragma once
// Sine ease-in-out: (1 - cos(t pi)) / 2.
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseSineInOut* clone() const override;
    // The mirrored easing (EaseSineInOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
