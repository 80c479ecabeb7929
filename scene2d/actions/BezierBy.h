#pragma once
// Moves the target along a cubic Bézier curve from where it stands; the two control points
// and the end are relative to that start (design points, seconds). Stacks like MoveBy.
#include "scene2d/actions/ActionInterval.h"
#include "scene2d/core/Geometry.h"

namespace s2d {

// The curve after its start point: two control points, then the end.
struct BezierConfig {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& curve);
    bool init(float duration, const BezierConfig& curve);

    BezierBy* clone() const override;
    // The same curve travelled from its end back to its start.
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const BezierConfig& getConfig() const { return curve_; }

protected:
    BezierConfig curve_;     // as given
    BezierConfig relative_;  // relative to the start, fixed when the action starts
    Vec2 from_, to_;
    Vec2 offset_;
    Vec2 previous_;
};

}  // namespace s2d
