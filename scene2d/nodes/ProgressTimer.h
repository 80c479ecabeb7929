#pragma once
// Shows part of a sprite: a bar that grows from its midpoint along the change rate, or a
// radial sweep clockwise from twelve o'clock around the midpoint. Percentage 0 ... 100.
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/Sprite.h"

namespace s2d {

enum class ProgressType { Radial, Bar };

class ProgressTimer : public Node {
public:
    // Null sprite: null. The timer retains the sprite (not a child).
    static ProgressTimer* create(Sprite* sprite);
    using Node::init;  // the plain init() stays callable
    bool init(Sprite* sprite);
    const char* className() const override { return "ProgressTimer"; }

    void setType(ProgressType t) { type_ = t; }
    ProgressType getType() const { return type_; }
    // Clamped to 0 ... 100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    // In [0, 1] of the sprite: where the bar grows from / the centre of the sweep.
    void setMidpoint(const Vec2& p);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bar only: (1, 0) grows horizontally, (0, 1) vertically, (1, 1) both.
    void setBarChangeRate(const Vec2& r) { changeRate_ = r; }
    const Vec2& getBarChangeRate() const { return changeRate_; }
    // Radial only: sweep anticlockwise instead.
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    Sprite* getSprite() const { return sprite_.get(); }

    // Bar: the shown part of the content in [0, 1] units (origin bottom-left).
    Rect barRegion() const;

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) override;
    void describe(std::vector<std::pair<std::string, std::string>>& fields) const override;

private:
    RefPtr<Sprite> sprite_;
    ProgressType type_ = ProgressType::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace s2d
