#pragma once
// Turns the target to an angle (degrees, clockwise) over a duration, the short way round:
// from 350 to 10 it turns 20 degrees forward, not 340 back. It ends at exactly the angle given.
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float to_ = 0;
    float from_ = 0;
    float turn_ = 0;  // signed, in [-180, 180]
};

}  // namespace s2d
