#pragma once
// Back ease-in-out: pulls back at the start and overshoots at the end.
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseBackInOut* clone() const override;
    // The mirrored easing (EaseBackInOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
