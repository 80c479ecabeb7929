#pragma once
// Runs actions at the same time; the duration is the longest of theirs. Each child gets the
// spawn's elapsed time: a shorter one is finished (update(1), stop) once its time is up, the
// longest ones when the spawn ends, instant ones at the first update.
#include <initializer_list>
#include <vector>

#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class Spawn : public ActionInterval {
public:
    // Null entries are skipped as in Sequence; no action at all gives null.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    // The reversed children; null when one of them has no reverse. Shorter children then play
    // at the start, not at the end.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    std::size_t size() const { return actions_.size(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

}  // namespace s2d
