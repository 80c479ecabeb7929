#pragma once
// Runs an action faster or slower: each step of dt advances it by dt * speed. Done when the
// action is done (never for RepeatForever). The speed may change while it runs.
#include "scene2d/actions/Action.h"

namespace s2d {

class Speed : public Action {
public:
    // Null inner action (a failed create): null. A negative speed is a mistake and becomes 0.
    static Speed* create(Action* action, float speed);
    bool init(Action* action, float speed);

    Speed* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed);
    Action* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<Action> inner_;
    float speed_ = 1;
};

}  // namespace s2d
