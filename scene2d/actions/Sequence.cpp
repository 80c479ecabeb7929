#include "scene2d/actions/Sequence.h"

#include "scene2d/actions/ActionList.h"

namespace s2d {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list = actionlist::withoutNulls(actions, "Sequence");
    if (list.empty()) return false;
    double total = 0;
    for (FiniteTimeAction* a : list) {
        actions_.emplace_back(a);
        starts_.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return Sequence::create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    running_ = false;
}

void Sequence::stop() {
    if (running_ && next_ < actions_.size()) actions_[next_]->stop();
    running_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    // A child's call-back may remove the target, which stops and releases this sequence.
    RefPtr<Sequence> keepAlive(this);
    const double time =
        t == 1.0f ? static_cast<double>(duration_) : t * static_cast<double>(duration_);
    while (next_ < actions_.size()) {
        FiniteTimeAction* child = actions_[next_].get();
        const double start = starts_[next_];
        const double length = child->getDuration();
        // The last child with a duration ends with the sequence (it may overshoot before).
        const bool finished = length <= 0     ? time >= start - kTimeTolerance
                              : isLast(next_) ? t == 1.0f
                                              : time >= start + length - kTimeTolerance;
        if (!running_) {
            running_ = true;
            child->startWithTarget(target_);
        }
        if (!finished) {
            // The child before may have ended up to the tolerance before its end (on the step
            // that came within it): that bit of time belongs to the boundary, and this child
            // starts at its beginning, never a little before it.
            double local = time - start;
            if (local < 0 && local > -kTimeTolerance) local = 0;
            child->update(static_cast<float>(local / length));
            return;
        }
        child->update(1.0f);
        if (!target_) return;  // stopped meanwhile (stop() stopped the child too)
        child->stop();
        running_ = false;
        ++next_;
    }
}

}  // namespace s2d
