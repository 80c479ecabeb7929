#pragma once
// Back ease-in: pulls back a little (below 0) before moving on.
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseBackIn* clone() const override;
    // The mirrored easing (EaseBackOut) of the reversed action; null without one.
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace s2d
