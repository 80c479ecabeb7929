#pragma once
// An elastic easing with a period (in fractions of the duration; 0.3 is the usual).
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseElastic : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;
    // A period <= 0 is a mistake and becomes the default.
    bool init(ActionInterval* inner, float period);
    float getPeriod() const { return period_; }

protected:
    float period_ = kDefaultPeriod;
};

}  // namespace s2d
