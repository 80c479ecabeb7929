#pragma once
// Moves the target along a cubic Bézier curve from where it stands, through two control
// points to an end point, all in the parent's space (design points, seconds).
#include "scene2d/actions/BezierBy.h"

namespace s2d {

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& points);
    bool init(float duration, const BezierConfig& points);

    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
};

}  // namespace s2d
