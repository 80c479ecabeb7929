#pragma once
// Calls a function once, when its moment comes (main thread, during the action step). The
// function may remove the target or stop this very action.
#include <functional>

#include "scene2d/actions/ActionInstant.h"

namespace s2d {

class CallFunc : public ActionInstant {
public:
    // An empty function is a mistake: null with an assertion log.
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);

    CallFunc* clone() const override { return CallFunc::create(fn_); }
    // A call is its own reverse: it happens at the mirrored moment.
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> fn_;
};

}  // namespace s2d
