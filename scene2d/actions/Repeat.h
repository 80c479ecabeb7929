#pragma once
// Runs an action a number of times in a row; the duration is n times the action's. Each
// round restarts the action from the target's state at that moment (a MoveBy goes on from
// where the last round ended) and takes the exact remainder of the step that ended the last.
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class Repeat : public ActionInterval {
public:
    // Null inner action (a failed create): null.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    // The reversed action repeated as often; null without one.
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned rounds_ = 0;  // finished rounds
};

}  // namespace s2d
