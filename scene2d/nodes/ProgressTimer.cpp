/*
 * Draws part of a sprite's picture in proportion to a percentage, either as a bar or as a sweep
 * around a midpoint. The sprite serves as the source: draw reads its texture, rectangle, flips,
 * colour and blend mode on each call, while the size is copied at init. Shapes are worked out in
 * fractions of the content, from 0 to 1 on both axes, and one helper in draw maps each point to
 * its world and texture positions together.
 */
#include "scene2d/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/RenderUtil.h"

namespace s2d {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleased<ProgressTimer>(sprite);
}

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite) return false;
    sprite_.reset(sprite);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float percent) {
    percentage_ = std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& p) {
    midpoint_ = {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

// A rate of 1 lets an axis grow with the percentage. With rate (1, 0), midpoint (0, 0.5) and 40
// percent, x first spans -0.2 to 0.2, then slides to 0 to 0.4, at full height.
Rect ProgressTimer::barRegion() const {
    const float alpha = percentage_ / 100.0f;
    // Half-extent of the shown part along each axis: full where the rate is 0.
    const Vec2 half((1.0f - changeRate_.x + alpha * changeRate_.x) * 0.5f,
                    (1.0f - changeRate_.y + alpha * changeRate_.y) * 0.5f);
    Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
    // Keep the region inside the sprite, sliding it away from the edge it would cross.
    if (lo.x < 0) {
        hi.x -= lo.x;
        lo.x = 0;
    }
    if (lo.y < 0) {
        hi.y -= lo.y;
        lo.y = 0;
    }
    if (hi.x > 1) {
        lo.x -= hi.x - 1;
        hi.x = 1;
    }
    if (hi.y > 1) {
        lo.y -= hi.y - 1;
        hi.y = 1;
    }
    // A region wider than the sprite leaves the slides with its low side below 0: -0.5 to 1.5
    // becomes 0 to 2, then -1 to 1, and is cut here to 0 to 1.
    lo.x = std::max(lo.x, 0.0f);
    lo.y = std::max(lo.y, 0.0f);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {
// Bilinear position of a content fraction inside the sprite's texture corners.
Vec2 uvAt(const QuadUV& q, float fx, float fy) {
    // Working from the four corners lets flipped and rotated rectangles pass through without cases
    // of their own.
    Vec2 bottom = q.bottomLeft.lerp(q.bottomRight, fx);
    Vec2 top = q.topLeft.lerp(q.topRight, fx);
    return bottom.lerp(top, fy);
}

// Where the ray from `m` at `angle` (radians clockwise from up) leaves the unit square.
Vec2 edgePoint(const Vec2& m, float angle) {
    const Vec2 d(std::sin(angle), std::cos(angle));
    float t = 1e9f;
    // Takes the nearest of the sides the ray heads for, skipping a component close to 0 that would
    // blow up the division. From (0.5, 0.5) at a quarter turn, t is 0.5 and the result (1, 0.5).
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    if (t > 1e8f) t = 0;
    return m + d * t;
}
}  // namespace

void ProgressTimer::draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) {
    Texture2D* tex = sprite_ ? sprite_->getTexture() : nullptr;
    if (!tex || percentage_ <= 0 || !ctx.renderer) return;
    const QuadUV uv =
        quadUVForRect(tex->getContentSize(), sprite_->getTextureRect(),
                      sprite_->isTextureRectRotated(), sprite_->isFlipX(), sprite_->isFlipY());
    const Size size = contentSize_;
    const Color3B tint = sprite_->getColor();
    const Color4B color(static_cast<uint8_t>(tint.r * color_.r / 255),
                        static_cast<uint8_t>(tint.g * color_.g / 255),
                        static_cast<uint8_t>(tint.b * color_.b / 255), opacity);
    auto vertex = [&](float fx, float fy) {
        return makeVertex(nodeToWorld.apply({fx * size.width, fy * size.height}), uvAt(uv, fx, fy),
                          color);
    };
    const BlendMode blend = sprite_->getBlendMode();
    if (type_ == ProgressType::Bar) {
        const Rect r = barRegion();
        Vertex q[6] = {vertex(r.getMinX(), r.getMinY()), vertex(r.getMaxX(), r.getMinY()),
                       vertex(r.getMaxX(), r.getMaxY()), vertex(r.getMinX(), r.getMinY()),
                       vertex(r.getMaxX(), r.getMaxY()), vertex(r.getMinX(), r.getMaxY())};
        ctx.renderer->drawTriangles(tex->id(), q, 6, blend);
        return;
    }
    // Radial: a fan from the midpoint through every square corner inside the sweep.
    const float sweep = percentage_ / 100.0f * 2 * kPi;
    std::vector<float> angles{0.0f};
    // A corner inside the sweep needs its own point, or the triangle spanning it would cut it off.
    // At 25 percent around the centre the sweep is 90 degrees, and the corner at 45 splits it into
    // two triangles.
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& c : corners) {
        Vec2 d = c - midpoint_;
        if (d.lengthSquared() < 1e-12f) continue;
        float a = std::atan2(d.x, d.y);  // clockwise from up
        // Mirrors the angle so that a reversed sweep is compared like a clockwise one; pointAt
        // mirrors it back.
        if (reverse_) a = -a;
        if (a < 0) a += 2 * kPi;
        if (a > 0 && a < sweep) angles.push_back(a);
    }
    angles.push_back(sweep);
    // Reversed, the corners around a central midpoint come out in falling order, but the fan joins
    // neighbouring entries and needs them rising.
    std::sort(angles.begin(), angles.end());
    std::vector<Vertex> tris;
    tris.reserve(angles.size() * 3);
    const Vertex centre = vertex(midpoint_.x, midpoint_.y);
    auto pointAt = [&](float a) {
        Vec2 p = edgePoint(midpoint_, reverse_ ? -a : a);
        return vertex(p.x, p.y);
    };
    for (size_t i = 1; i < angles.size(); ++i) {
        if (angles[i] - angles[i - 1] < 1e-6f) continue;
        tris.push_back(centre);
        tris.push_back(pointAt(angles[i - 1]));
        tris.push_back(pointAt(angles[i]));
    }
    if (!tris.empty()) ctx.renderer->drawTriangles(tex->id(), tris.data(), tris.size(), blend);
}

void ProgressTimer::describe(std::vector<std::pair<std::string, std::string>>& fields) const {
    if (sprite_) sprite_->describe(fields);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", percentage_);
    fields.emplace_back("percentage", buf);
}

}  // namespace s2d
