#include "scene2d/actions/CallFuncN.h"

#include "scene2d/core/Log.h"

namespace s2d {

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createAutoreleased<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn) {
    assertLog(static_cast<bool>(fn), "CallFuncN::create needs a function");
    fn_ = std::move(fn);
    return static_cast<bool>(fn_);
}

void CallFuncN::update(float /*t*/) {
    // A copy: the call may release this action.
    std::function<void(Node*)> fn = fn_;
    fn(target_);
}

}  // namespace s2d
