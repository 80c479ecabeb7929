#pragma once
// The 3-2-1 count-down after the pause menu's continue: the numbers 3, 2 and 1 for a second
// each over a ring, then the HUD (its parent) resumes the battle, exactly 3 s (180 steps)
// after the count-down began, and the count-down leaves. Nothing under it takes a touch
// meanwhile. Main thread only.
#include "engine/BasicLayer.h"

class TimerLayer : public BasicLayer {
public:
    static constexpr int kFirstNumber = 3;
    static constexpr float kSeconds = 3.0f;  // until the battle resumes
    // Children (z kZ): the ring and the number n shown (tag kNumberTag + n).
    static constexpr int kRingTag = 200;
    static constexpr int kNumberTag = 100;
    static constexpr int kZ = 5001;

    S2D_CREATE_FUNC(TimerLayer)
    bool init() override;
    const char* className() const override { return "TimerLayer"; }

    // The number currently shown.
    virtual int getTimer() const { return timerValue; }
    virtual void setTimer(int value) { timerValue = value; }

    // Every second: the next lower number (nothing once 1 is shown).
    void updateTimer();
    // After kSeconds: the HUD resumes the battle and the count-down leaves its parent.
    void finishCallBack(s2d::Node* node);

private:
    void addNumber(int n);

    int timerValue = 0;
};
