#pragma once
// Moves the target by a distance in a number of parabolic hops of a given height (design
// points, seconds). Stacks with other moves like MoveBy.
#include "scene2d/actions/ActionInterval.h"
#include "scene2d/core/Geometry.h"

namespace s2d {

class JumpBy : public ActionInterval {
public:
    // `jumps` >= 1 (0 is a mistake and becomes 1).
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);

    JumpBy* clone() const override;
    // Back by the opposite distance with the same hops.
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 1;
    Vec2 from_, to_;
    Vec2 offset_;
    Vec2 previous_;
};

}  // namespace s2d
