#include "scene2d/runtime/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scene2d/core/Log.h"

namespace s2d {

namespace {

// Moves the dead entries of `live` to the end of `dead`, both in their order (a stable
// partition without its buffer).
template <class Entry>
void retireDead(std::vector<Entry*>& live, std::vector<Entry*>& dead) {
    auto kept = live.begin();
    for (auto it = live.begin(); it != live.end(); ++it) {
        if ((*it)->dead)
            dead.push_back(*it);
        else
            *kept++ = *it;
    }
    live.erase(kept, live.end());
}

}  // namespace

// The fields each step reads come first, beside the function: one entry is one cache line.
struct Scheduler::Update {
    bool paused = false;
    bool dead = false;
    int priority = 0;
    Func fn;
    void* target = nullptr;
    const void* hot = nullptr;
};

// As Update: what each step reads and counts first, then the function, the rest after.
struct Scheduler::Timer {
    bool paused = false;
    bool dead = false;
    int sinceLast = 0;    // steps since scheduling or the previous call
    int due = 1;          // steps from the previous call to the next one
    int interval = 0;     // steps between calls (0: every step)
    unsigned repeat = 0;  // calls after the first
    unsigned fired = 0;   // calls so far
    Func fn;
    void* target = nullptr;
    int delay = 0;  // extra steps before the first call
    std::string key;
};

// Chunks of 256 KiB: some 3000 updates or 2000 timers each.
constexpr std::size_t kEntryChunkBytes = std::size_t{256} << 10;

Scheduler::Scheduler()
    : updateSlab_(sizeof(Update), kEntryChunkBytes), timerSlab_(sizeof(Timer), kEntryChunkBytes) {}

Scheduler::Update* Scheduler::newUpdate() {
    void* block = updateSlab_.allocate();
    if (!block) throw std::bad_alloc();
    return new (block) Update;
}

Scheduler::Timer* Scheduler::newTimer() {
    void* block = timerSlab_.allocate();
    if (!block) throw std::bad_alloc();
    return new (block) Timer;
}

void Scheduler::deleteUpdate(Update* u) {
    u->~Update();
    updateSlab_.release(u);
}

void Scheduler::deleteTimer(Timer* t) {
    t->~Timer();
    timerSlab_.release(t);
}

Scheduler::~Scheduler() {
    // A function's destruction may schedule or unschedule again: until every entry is gone
    // (the slabs must get all of them back).
    do {
        unscheduleAll();
        collectGarbage();
    } while (!updates_.empty() || !timers_.empty() || !pendingUpdates_.empty() ||
             !pendingTimers_.empty());
}

int Scheduler::secondsToSteps(float seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::lround(static_cast<double>(seconds) * kStepsPerSecond));
}

Scheduler::TargetState* Scheduler::stateFor(void* target, bool paused) {
    auto it = targets_.find(target);
    if (it != targets_.end()) return &it->second;
    TargetState& s = targets_[target];
    s.paused = paused;
    return &s;
}

void Scheduler::forgetIfEmpty(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.update == nullptr && it->second.timers.empty())
        targets_.erase(it);
}

void Scheduler::killUpdate(Update* u) {
    u->dead = true;
    garbage_ = true;
}

void Scheduler::killTimer(Timer* t) {
    t->dead = true;
    garbage_ = true;
    auto it = targets_.find(t->target);
    if (it == targets_.end()) return;
    auto& list = it->second.timers;
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
    forgetIfEmpty(t->target);
}

void Scheduler::insertUpdate(Update* u) {
    // After every entry of the same priority: those were registered earlier.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), u->priority,
                                [](int p, const Update* e) { return p < e->priority; });
    updates_.insert(pos, u);
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Func fn, const void* hot) {
    if (!target || !fn) {
        assertLog(false, "scheduleUpdate needs a target and a function");
        return;
    }
    TargetState* s = stateFor(target, paused);
    if (s->update) {
        killUpdate(s->update);
        s->update = nullptr;
    }
    Update* u = newUpdate();
    u->target = target;
    u->priority = priority;
    u->fn = std::move(fn);
    u->hot = hot ? hot : target;
    u->paused = s->paused;
    s->update = u;
    if (blocked_ > 0)
        pendingUpdates_.push_back(u);
    else
        insertUpdate(u);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.update) return;
    killUpdate(it->second.update);
    it->second.update = nullptr;
    forgetIfEmpty(target);
}

bool Scheduler::isUpdateScheduled(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.update != nullptr;
}

void Scheduler::schedule(Func fn, void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target || !fn) {
        assertLog(false, "schedule needs a target and a function (key '" + key + "')");
        return;
    }
    TargetState* s = stateFor(target, paused);
    int intervalSteps = secondsToSteps(interval);
    for (Timer* t : s->timers) {
        if (t->key == key) {
            t->interval = intervalSteps;
            t->due = std::max(1, t->fired == 0 ? t->delay + intervalSteps : intervalSteps);
            return;
        }
    }
    Timer* t = newTimer();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = intervalSteps;
    t->delay = secondsToSteps(delay);
    t->repeat = repeat;
    t->due = std::max(1, t->delay + t->interval);
    t->paused = s->paused;
    s->timers.push_back(t);
    if (blocked_ > 0)
        pendingTimers_.push_back(t);
    else
        timers_.push_back(t);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Timer* t : it->second.timers) {
        if (t->key == key) {
            killTimer(t);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    for (const Timer* t : it->second.timers)
        if (t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    TargetState& s = it->second;
    if (s.update) killUpdate(s.update);
    for (Timer* t : s.timers) {
        t->dead = true;
        garbage_ = true;
    }
    targets_.erase(it);
}

void Scheduler::unscheduleAll() {
    for (Update* u : updates_) u->dead = true;
    for (Update* u : pendingUpdates_) u->dead = true;
    for (Timer* t : timers_) t->dead = true;
    for (Timer* t : pendingTimers_) t->dead = true;
    targets_.clear();
    garbage_ = true;
    if (blocked_ == 0) collectGarbage();
}

void Scheduler::pauseTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.paused) return;
    TargetState& s = it->second;
    s.paused = true;
    if (s.update) s.update->paused = true;
    for (Timer* t : s.timers) t->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.paused) return;
    TargetState& s = it->second;
    s.paused = false;
    if (s.update) s.update->paused = false;
    for (Timer* t : s.timers) t->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::update(float dt) {
    ++blocked_;
    // Entries added meanwhile wait in the pending lists, so the sizes are fixed here.
    // Entries and their targets are scattered over the heap, and a big battle does not fit in
    // the caches: each entry is fetched kAhead places ahead and its target half as far, so
    // the waits for memory overlap instead of coming one after another. The outermost walk
    // also retires the dead entries it meets (no second walk over every entry); nothing else
    // changes updates_ while it runs, and it writes only places it has passed.
    constexpr std::size_t kAhead = 16;
    const bool retire = blocked_ == 1;
    const std::size_t n = updates_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(updates_[i + kAhead]);
        if (i + kAhead / 2 < n) {
            const Update* ahead = updates_[i + kAhead / 2];
            __builtin_prefetch(ahead->target);
            __builtin_prefetch(ahead->hot);
        }
        Update* u = updates_[i];
        if (retire) {
            if (u->dead) {
                deadUpdates_.push_back(u);
                continue;
            }
            updates_[kept++] = u;
        }
        if (u->dead || u->paused) continue;
        u->fn(dt);
    }
    if (retire)
        updates_.erase(updates_.begin() + static_cast<std::ptrdiff_t>(kept), updates_.end());
    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer* t = timers_[i];
        if (t->dead || t->paused) continue;
        if (++t->sinceLast < t->due) continue;
        float elapsed = static_cast<float>(t->sinceLast) * dt;
        t->sinceLast = 0;
        t->due = std::max(1, t->interval);
        ++t->fired;
        // Retire before the call, so the function may schedule the same key again.
        if (t->repeat != kRepeatForever && t->fired > t->repeat) killTimer(t);
        t->fn(elapsed);
    }
    --blocked_;
    if (blocked_ == 0) {
        for (Update* u : pendingUpdates_) {
            if (u->dead)
                deadUpdates_.push_back(u);
            else
                insertUpdate(u);
        }
        pendingUpdates_.clear();
        for (Timer* t : pendingTimers_) {
            if (t->dead)
                deadTimers_.push_back(t);
            else
                timers_.push_back(t);
        }
        pendingTimers_.clear();
        // Entries killed after the walk passed them are retired by the next step's walk.
        collectGarbage(false);
    }
}

void Scheduler::collectGarbage(bool sweepUpdates) {
    if (blocked_ > 0 || (!garbage_ && deadUpdates_.empty() && deadTimers_.empty())) return;
    garbage_ = false;
    if (sweepUpdates) retireDead(updates_, deadUpdates_);
    retireDead(timers_, deadTimers_);
    if (blocked_ == 0) {
        for (Update* u : pendingUpdates_)
            if (u->dead) deadUpdates_.push_back(u);
        pendingUpdates_.erase(std::remove_if(pendingUpdates_.begin(), pendingUpdates_.end(),
                                             [](const Update* u) { return u->dead; }),
                              pendingUpdates_.end());
        for (Timer* t : pendingTimers_)
            if (t->dead) deadTimers_.push_back(t);
        pendingTimers_.erase(std::remove_if(pendingTimers_.begin(), pendingTimers_.end(),
                                            [](const Timer* t) { return t->dead; }),
                             pendingTimers_.end());
    }
    // Destroying a function may release objects whose destructors unschedule: take the
    // lists out first so such calls see a consistent scheduler.
    std::vector<Update*> updates;
    std::vector<Timer*> timers;
    updates.swap(deadUpdates_);
    timers.swap(deadTimers_);
    for (Update* u : updates) deleteUpdate(u);
    for (Timer* t : timers) deleteTimer(t);
    updates.clear();
    timers.clear();
    if (deadUpdates_.empty()) deadUpdates_.swap(updates);  // keep the capacity
    if (deadTimers_.empty()) deadTimers_.swap(timers);
}

std::size_t Scheduler::updateCount() const {
    std::size_t n = 0;
    for (const auto& kv : targets_)
        if (kv.second.update) ++n;
    return n;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& kv : targets_) n += kv.second.timers.size();
    return n;
}

}  // namespace s2d
