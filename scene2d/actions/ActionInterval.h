#pragma once
// An action that runs over a duration, driven by elapsed time.
//
// step(dt) adds dt seconds to the elapsed time and calls update(t) with t = elapsed / duration
// clamped to [0, 1]. The first step already counts: at 1/60 s per step an action of 1 s
// finishes on its 60th step, and one of 0 s on its first. Elapsed time is summed in double and
// anything within kTimeTolerance of the end counts as the end, so durations that are whole
// steps finish on exactly that step.
#include "scene2d/actions/Action.h"

namespace s2d {

class ActionInterval : public FiniteTimeAction {
public:
    // Seconds; far below one step (1/60 s), far above the rounding of summed steps.
    static constexpr double kTimeTolerance = 1e-4;

    // A negative duration is a mistake (assertion log) and becomes 0.
    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    // Seconds since the start; may exceed the duration by the last step's excess.
    double getElapsed() const { return elapsed_; }
    // For repeats: continue as if `seconds` had already run since the start (may be slightly
    // negative or exceed the duration) and apply that progress at once.
    void resumeAt(double seconds);

protected:
    // The progress t in [0, 1] for the elapsed time.
    float progress() const;

    double elapsed_ = 0;
};

}  // namespace s2d
