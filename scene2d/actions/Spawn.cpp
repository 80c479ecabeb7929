/*
 * Runs a group of children side by side on one target. The children that are not null are kept by
 * init, which takes the longest duration as the spawn's own. After a common start, each update
 * turns the spawn's progress into elapsed time and hands each unfinished child its own progress.
 * The flags in finished_ match actions_ by index and keep update and stop from stopping the same
 * child twice in a run.
 */
#include "scene2d/actions/Spawn.h"

#include "scene2d/actions/ActionList.h"

namespace s2d {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list = actionlist::withoutNulls(actions, "Spawn");
    if (list.empty()) return false;
    float longest = 0;
    for (FiniteTimeAction* a : list) {
        actions_.emplace_back(a);
        if (a->getDuration() > longest) longest = a->getDuration();
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared at each start, so a spawn that is run again, for example by Repeat, plays its
    // children anew.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            // Marked before the call, so a stop() that comes back here through the child skips it.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    // A child's call-back may remove the target, which stops and releases this spawn.
    RefPtr<Spawn> keepAlive(this);
    const double time = t * static_cast<double>(duration_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_[i].get();
        const float length = child->getDuration();
        const bool longest = length >= duration_;
        // With children of 1 s and 2 s, t = 0.5 is 1 s: the first is done and the second gets 0.5.
        // A longest child waits for t to be exactly 1, so an easing that passes 1 early does not
        // finish it.
        const bool done = length <= 0 ? true
                          : longest   ? t == 1.0f
                                      : time >= length - kTimeTolerance;
        if (!done) {
            // The longest children follow t as given, overshoot included.
            child->update(longest ? t : static_cast<float>(time / length));
            if (!target_) return;
            continue;
        }
        child->update(1.0f);
        if (!target_) return;  // stopped meanwhile (stop() stopped the children too)
        finished_[i] = true;
        child->stop();
    }
}

}  // namespace s2d
