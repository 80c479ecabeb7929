#pragma once
// The fixed-step accumulator of the desktop loop: real time in, whole logic steps out. At
// most `maxSteps` per frame; time beyond that is dropped, so a stall (a dragged window, a
// modal dialog) never turns into a burst of catch-up steps. Main thread only.
class FixedStepClock {
public:
    explicit FixedStepClock(double stepSeconds = 1.0 / 60.0, int maxSteps = 5);

    // Adds `seconds` of real time; returns the steps due now (0 ... maxSteps).
    int advance(double seconds);
    // Forgets the time gathered so far.
    void reset() { accumulated_ = 0; }
    void setStep(double stepSeconds);
    double step() const { return step_; }
    // Time gathered toward the next step, in seconds.
    double accumulated() const { return accumulated_; }

private:
    double step_;
    int maxSteps_;
    double accumulated_ = 0;
};
