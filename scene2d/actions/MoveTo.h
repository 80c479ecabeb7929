#pragma once
// Moves the target to a point (in its parent's space) over a duration. The distance is taken
// when the action starts; it stacks with other moves like MoveBy.
#include "scene2d/actions/MoveBy.h"

namespace s2d {

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    MoveTo* clone() const override;
    // No reverse: the starting point is not known before the action runs.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

    const Vec2& getEndPosition() const { return end_; }

private:
    Vec2 end_;
};

}  // namespace s2d
