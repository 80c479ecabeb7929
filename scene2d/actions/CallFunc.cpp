#include "scene2d/actions/CallFunc.h"

#include "scene2d/core/Log.h"

namespace s2d {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    assertLog(static_cast<bool>(fn), "CallFunc::create needs a function");
    fn_ = std::move(fn);
    return static_cast<bool>(fn_);
}

void CallFunc::update(float /*t*/) {
    // A copy: the call may release this action.
    std::function<void()> fn = fn_;
    fn();
}

}  // namespace s2d
