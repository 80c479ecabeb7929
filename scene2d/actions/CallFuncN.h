#pragma once
// Calls a function with the target once, when its moment comes (main thread, during the
// action step). The function may remove the target or stop this very action.
#include <functional>

#include "scene2d/actions/ActionInstant.h"

namespace s2d {

class CallFuncN : public ActionInstant {
public:
    // An empty function is a mistake: null with an assertion log.
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);

    CallFuncN* clone() const override { return CallFuncN::create(fn_); }
    CallFuncN* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

}  // namespace s2d
