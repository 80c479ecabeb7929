/*
 * Turns summed seconds into the progress passed to update(), whether they come from step() or from
 * a repeat's resumeAt().
 */
#include "scene2d/actions/ActionInterval.h"

#include "scene2d/core/Log.h"

namespace s2d {

bool ActionInterval::initWithDuration(float seconds) {
    assertLog(seconds >= 0, "an action's duration must not be negative; 0 is used");
    duration_ = seconds >= 0 ? seconds : 0;
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

float ActionInterval::progress() const {
    // The end is tested first, which also keeps a zero duration away from the division: with both
    // at 0, 0 >= -0.0001 gives 1.
    if (elapsed_ >= duration_ - kTimeTolerance) return 1.0f;
    if (elapsed_ <= 0) return 0.0f;
    return static_cast<float>(elapsed_ / duration_);
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(progress());
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kTimeTolerance;
}

void ActionInterval::resumeAt(double seconds) {
    elapsed_ = seconds;
    update(progress());
}

}  // namespace s2d
