#pragma once
// Turns the target by an angle (degrees, clockwise; negative turns counter-clockwise) over a
// duration.
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);

    RotateBy* clone() const override;
    // The opposite turn.
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float turn_ = 0;
    float from_ = 0;
};

}  // namespace s2d
