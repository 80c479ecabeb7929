#pragma once
// An action that happens at once: its first step applies it (update(1)) and it is done.
// In a sequence or spawn it is applied once, when its moment comes.
#include "scene2d/actions/Action.h"

namespace s2d {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

private:
    bool done_ = false;
};

}  // namespace s2d
