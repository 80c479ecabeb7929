#pragma once
// Plays an inner action along an easing curve: update(t) passes ease(t) to the inner action.
// The duration is the inner action's. Concrete easings override ease().
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class ActionEase : public ActionInterval {
public:
    // Null inner action (a failed create): false, with an assertion log.
    bool init(ActionInterval* inner);

    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The progress fraction for the time fraction t.
    virtual float ease(float t) const = 0;

    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    RefPtr<ActionInterval> inner_;
};

}  // namespace s2d
