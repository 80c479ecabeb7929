#pragma once
// Hops to a point (in the parent's space); the distance is taken when the action starts.
#include "scene2d/actions/JumpBy.h"

namespace s2d {

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

}  // namespace s2d
