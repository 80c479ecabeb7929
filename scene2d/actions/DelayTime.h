#pragma once
// Does nothing for a duration (seconds): the wait in a sequence.
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }

    DelayTime* clone() const override { return DelayTime::create(duration_); }
    DelayTime* reverse() const override { return DelayTime::create(duration_); }
    void update(float /*t*/) override {}
};

}  // namespace s2d
