#pragma once
// Bounce ease-out: reaches the end and bounces back three times, each lower. No reverse.
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return ActionEase::init(inner); }

    EaseBounceOut* clone() const override;
    float ease(float t) const override;
};

}  // namespace s2d
