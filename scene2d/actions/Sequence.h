#pragma once
// Runs actions one after the other; the duration is the sum of theirs.
//
// Time is carried over exactly: each child starts at the sum of the durations before it, so
// 0.5 s + 0.5 s ends on exactly the 60th step and the second part takes the rest of the step
// in which the first ended; a child that ends within the time tolerance before its end hands
// the next one a start at its beginning, not a fraction below 0. A child starts when its turn comes
// (a MoveTo takes its distance then) and is finished (update(1), stop) once the sequence's time
// reaches its end. Instant children (call-backs) run exactly once, at their moment. The sequence
// only ever moves forward across its children: an easing that turns back only turns back within the
// current child.
#include <initializer_list>
#include <vector>

#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped; trailing ones silently (a list may end with nullptr), others
    // with an assertion log. No action at all gives null.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    // Clones of the children.
    Sequence* clone() const override;
    // The reversed children in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    std::size_t size() const { return actions_.size(); }
    FiniteTimeAction* getAction(std::size_t i) const { return actions_[i].get(); }

private:
    bool isLast(std::size_t i) const { return i + 1 == actions_.size(); }

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;  // seconds from the sequence's start
    std::size_t next_ = 0;        // the first child not finished
    bool running_ = false;        // actions_[next_] has been started
};

}  // namespace s2d
