#pragma once
// Per-step and interval functions, keyed per target (usually a node) and a string key.
//
// Time is counted in whole logic steps: seconds are rounded to steps (1.0 s = 60 steps).
// Each update() is one step. Order within a step: per-step functions by priority (lower
// first), then registration order; then interval functions in registration order.
// Scheduling and unscheduling (also of the running function itself) while update() runs is
// safe: additions wait for the next step, removals take effect at once (a removed function
// is not called again). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene2d/core/Slab.h"

namespace s2d {

class Scheduler {
public:
    // Receives the elapsed time in seconds since the previous call (a whole number of steps).
    using Func = std::function<void(float dt)>;
    static constexpr int kStepsPerSecond = 60;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Seconds to whole steps, rounded to nearest (never negative).
    static int secondsToSteps(float seconds);

    // Calls fn every step. One per target: scheduling again replaces the function and the
    // priority. `paused` is used when the target has nothing scheduled yet; otherwise the
    // target keeps its current pause state. `hot` is what fn reads first besides the target's
    // start (null: only the start): the step fetches both ahead of the call.
    void scheduleUpdate(void* target, int priority, bool paused, Func fn,
                        const void* hot = nullptr);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Calls fn every `interval` seconds (0: every step), `repeat` more times after the first
    // (kRepeatForever: forever); the first call comes `delay` + `interval` seconds (at least
    // one step) after scheduling. When `key` is already scheduled for `target`, only its
    // interval is updated. `paused` as for scheduleUpdate.
    void schedule(Func fn, void* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Removes everything of `target` (update and interval functions) and forgets its state.
    void unscheduleAllForTarget(void* target);
    // Removes everything of every target.
    void unscheduleAll();

    // A paused target's functions are skipped (their step counters stand still). Pausing a
    // target with nothing scheduled does nothing.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // One logic step of `dt` seconds (the director passes 1/60).
    void update(float dt);

    // Number of live functions (tests, diagnostics).
    std::size_t updateCount() const;
    std::size_t timerCount() const;

private:
    struct Update;
    struct Timer;
    struct TargetState {
        Update* update = nullptr;
        std::vector<Timer*> timers;
        bool paused = false;
    };
    TargetState* stateFor(void* target, bool paused);
    void forgetIfEmpty(void* target);
    void killUpdate(Update* u);
    void killTimer(Timer* t);
    void insertUpdate(Update* u);
    // Deletes the retired entries and retires the dead ones; `sweepUpdates` false: leaves
    // updates_ alone (the step's own walk retires its dead entries).
    void collectGarbage(bool sweepUpdates = true);
    Update* newUpdate();
    Timer* newTimer();
    void deleteUpdate(Update* u);
    void deleteTimer(Timer* t);

    // The entries sit side by side in slabs of their own: the step walks every one of them.
    Slab updateSlab_;
    Slab timerSlab_;

    std::vector<Update*> updates_;  // sorted by priority, then registration
    std::vector<Timer*> timers_;    // registration order
    std::vector<Update*> pendingUpdates_;
    std::vector<Timer*> pendingTimers_;
    std::vector<Update*> deadUpdates_;
    std::vector<Timer*> deadTimers_;
    std::unordered_map<void*, TargetState> targets_;
    int blocked_ = 0;  // > 0 while update() walks the lists
    bool garbage_ = false;
};

}  // namespace s2d
