#pragma once
// Moves the target by a distance over a duration (design points, seconds).
//
// Moves stack: when other actions move the same target meanwhile, their displacement is kept
// and this one's is added to it (a drift and a burst running together add up).
#include "scene2d/actions/ActionInterval.h"
#include "scene2d/core/Geometry.h"

namespace s2d {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    MoveBy* clone() const override;
    // The opposite distance over the same duration.
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Vec2& getDelta() const { return delta_; }

protected:
    Vec2 delta_;
    Vec2 from_, to_;  // the target's position at the start and at the end of this move
    Vec2 offset_;     // what other actions moved the target by meanwhile
    Vec2 previous_;   // where this action last put the target
};

}  // namespace s2d
