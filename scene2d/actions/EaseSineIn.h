#pragma once
// Sine ease-in: 1 - cos(t pi / 2).
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseSineIn* clone() const override;
    // The mirrored easing (EaseSineOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
