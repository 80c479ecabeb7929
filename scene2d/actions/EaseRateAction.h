#pragma once
// An easing with a rate (the exponent of the power curves).
#include "scene2d/actions/ActionEase.h"

namespace s2d {

class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* inner, float rate);
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    float rate_ = 1;
};

}  // namespace s2d
