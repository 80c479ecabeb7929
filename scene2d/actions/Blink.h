#pragma once
// Blinks the target a number of times over a duration: each blink is hidden for the first
// half of its slice and shown for the second. When the action stops, the target's visibility
// is what it was at the start.
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class Blink : public ActionInterval {
public:
    // `times` >= 1 (0 is a mistake and becomes 1).
    static Blink* create(float duration, int times);
    bool init(float duration, int times);

    Blink* clone() const override;
    Blink* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int times_ = 1;
    bool wasVisible_ = true;
};

}  // namespace s2d
