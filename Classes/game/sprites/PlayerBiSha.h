#pragma once
// The special-attack plane: one of the eight bombers the battle layer launches from below the
// screen when the special-attack button is pressed. It hovers while the player plane fires the
// special-attack bullet from it (channel 8), and at the end of the attack dives at the first
// enemy on screen or leaves through the top. It takes no part in collisions. Main thread only.
#include "game/sprites/UnitSprite.h"
#include "scene2d/core/Geometry.h"
#include "scene2d/core/RefVector.h"

class PlayerBiSha : public UnitSprite {
public:
    // The picture, anchored at its centre at (0, 0).
    static constexpr const char* kPicture = "sprites/player/bisha/bisha_plane.png";
    static constexpr float kDiveSeconds = 1.0f;  // length of the dive or the exit

    // `type` is not used (every bomber looks the same). Autoreleased; null on failure.
    static PlayerBiSha* create(int type);
    bool initBiSha(int type);
    const char* className() const override { return "PlayerBiSha"; }

    // --- UnitSprite ---
    // Leaves the parent (cleaning up).
    void destroy() override;
    // Nothing: bombers cannot be hit.
    void hurt(int damage) override;
    // Its bounding box.
    s2d::Rect collideRect() const override;
    // Always true: the bomber removes itself after its dive.
    bool isActive() const override;

    // The size of its picture.
    virtual s2d::Size getSize() const { return size; }
    virtual void setSize(const s2d::Size& s) { size = s; }

    // Per-frame step and drawing: nothing (the picture is a child).
    void update(float dt) override;
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;

    void setShow(bool show) { setVisible(show); }
    void hideShow() { setVisible(false); }

    // End of the special attack for this plane: the dive (1 s, then destroy). The target is
    // the first enemy of "enemy_items" whose position lies inside the window (edges included),
    // taken now and not followed; with none, the plane flies up by (0, H + picture height).
    void biShaFinished();

    // The dive target for the enemies `enemies` (null or empty: none) in the window `win`;
    // false when no enemy is on screen. Transient: reads positions only.
    static bool findDiveTarget(const s2d::RefVector<s2d::Node>* enemies, const s2d::Size& win,
                               s2d::Vec2* target);
    // Direction from `from` to `to` in degrees counter-clockwise from +x, 0 <= result < 360
    // (0 when the points coincide).
    static float directionDegrees(const s2d::Vec2& from, const s2d::Vec2& to);
    // Node rotation (degrees clockwise) that turns the picture's upward nose to `direction`
    // (degrees counter-clockwise from +x): 90 - direction.
    static float noseRotationFor(float direction);

private:
    s2d::Size size;
};
