#include "hosts/desktop/FixedStepClock.h"

FixedStepClock::FixedStepClock(double stepSeconds, int maxSteps)
    : step_(stepSeconds > 0 ? stepSeconds : 1.0 / 60.0), maxSteps_(maxSteps > 0 ? maxSteps : 1) {}

void FixedStepClock::setStep(double stepSeconds) {
    if (stepSeconds > 0) step_ = stepSeconds;
}

int FixedStepClock::advance(double seconds) {
    if (seconds > 0) accumulated_ += seconds;
    // A hair of slack so sixty sixtieths make sixty steps despite rounding.
    int steps = static_cast<int>(accumulated_ / step_ + 1e-9);
    if (steps >= maxSteps_) {
        // Behind by more than the cap: run the cap and let the rest go.
        accumulated_ = 0;
        return maxSteps_;
    }
    accumulated_ -= steps * step_;
    if (accumulated_ < 0) accumulated_ = 0;
    return steps;
}
