/*
 * Drives one inner action by eased progress; the inner action's own step() is not used here.
 */
#include "scene2d/actions/ActionEase.h"

#include "scene2d/core/Log.h"

namespace s2d {

bool ActionEase::init(ActionInterval* inner) {
    assertLog(inner != nullptr, "an easing needs an action to ease (a create() failed?)");
    if (!inner) return false;
    inner_.reset(inner);
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // A null target_ means not started or already stopped, so the inner action is not stopped
    // twice.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!target_) return;
    inner_->update(ease(t));
}

}  // namespace s2d
