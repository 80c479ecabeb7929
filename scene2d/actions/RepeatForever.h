#pragma once
// Runs an action again and again until stopped (never done). The step that ends a round
// also starts the next with the exact remainder of that step, so rounds do not drift: a
// 0.65 s pulse restarts on steps 39, 78, 117, ...
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class RepeatForever : public Action {
public:
    // Null inner action (a failed create): null.
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    RepeatForever* clone() const override;
    // Forever the reversed action; null without one.
    RepeatForever* reverse() const;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace s2d
