#include "scene2d/actions/RepeatForever.h"

#include "scene2d/core/Log.h"

namespace s2d {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    assertLog(action != nullptr, "RepeatForever::create needs an action (a create() failed?)");
    if (!action) return false;
    inner_.reset(action);
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    // The inner action's call-back may remove the target, which stops and releases this one.
    RefPtr<RepeatForever> keepAlive(this);
    inner_->step(dt);
    // Bounded so that a round far shorter than a step cannot hang the frame.
    for (int rounds = 0; rounds < 1000 && target_ && inner_->isDone(); ++rounds) {
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A round without duration runs once per step.
        if (inner_->getDuration() <= 0) break;
        inner_->resumeAt(over);
    }
}

}  // namespace s2d
