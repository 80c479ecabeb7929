#pragma once
// Back ease-out: overshoots the end slightly (above 1) and settles back.
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseBackOut* clone() const override;
    // The mirrored easing (EaseBackIn) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
