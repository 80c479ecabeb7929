/*
 * Wraps an action and scales the time steps passed to it; whether it is done is the inner action's
 * answer.
 */
#include "scene2d/actions/Speed.h"

#include "scene2d/core/Log.h"

namespace s2d {

Speed* Speed::create(Action* action, float speed) {
    return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(Action* action, float speed) {
    assertLog(action != nullptr, "Speed::create needs an action (a create() failed?)");
    if (!action) return false;
    inner_.reset(action);
    setSpeed(speed);
    return true;
}

Speed* Speed::clone() const {
    return Speed::create(inner_->clone(), speed_);
}

void Speed::setSpeed(float speed) {
    assertLog(speed >= 0, "Speed: a negative speed is not supported; 0 is used");
    // Written as speed >= 0 so that NaN, which fails the comparison, also becomes 0.
    speed_ = speed >= 0 ? speed : 0;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (!target_) return;
    // The inner step may stop and release this action; the extra reference keeps it alive until
    // the call returns.
    RefPtr<Speed> keepAlive(this);
    inner_->step(dt * speed_);
}

bool Speed::isDone() const {
    return inner_->isDone();
}

}  // namespace s2d
