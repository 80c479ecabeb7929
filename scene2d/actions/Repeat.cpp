#include "scene2d/actions/Repeat.h"

#include "scene2d/core/Log.h"

namespace s2d {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    assertLog(action != nullptr, "Repeat::create needs an action (a create() failed?)");
    if (!action) return false;
    inner_.reset(action);
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const {
    return Repeat::create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? Repeat::create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rounds_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (rounds_ < times_) {
        rounds_ = times_;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    // The inner action's call-back may remove the target, which stops and releases this one.
    RefPtr<Repeat> keepAlive(this);
    const double length = inner_->getDuration();
    // Rounds run so far, in rounds; the tolerance in seconds becomes one in rounds.
    const double pos = t == 1.0f ? times_ : t * static_cast<double>(times_);
    const double tolerance = length > 0 ? kTimeTolerance / length : 1.0;
    while (rounds_ < times_) {
        const bool last = rounds_ + 1 == times_;
        const bool done = length <= 0 ? true : last ? t == 1.0f : pos >= rounds_ + 1 - tolerance;
        if (!done) {
            // The round before may have ended up to the tolerance early: this one then starts
            // at its beginning, never a little before it.
            double local = pos - rounds_;
            if (local < 0 && local > -tolerance) local = 0;
            inner_->update(static_cast<float>(local));
            return;
        }
        inner_->update(1.0f);
        if (!target_) return;  // stopped meanwhile (stop() stopped the inner action too)
        inner_->stop();
        ++rounds_;
        if (rounds_ < times_) inner_->startWithTarget(target_);
    }
}

}  // namespace s2d
