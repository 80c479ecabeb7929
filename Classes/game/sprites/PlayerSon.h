#pragma once
// The wingmen: six small planes riding on the player plane. How many are shown (and fire,
// from the plane's wingman section) follows the wingman upgrade level. They take no part in
// collisions. Main thread only.
#include <string>

#include "game/sprites/UnitSprite.h"
#include "scene2d/core/Geometry.h"

// Placement record of one wingman, four ints in this order.
struct PLAYERSONINFO {
    int offsetX = 0;  // x relative to the player plane
    int offsetY = 0;  // y relative to the player plane
    int extra1 = 0;   // stored, not read
    int extra2 = 0;   // stored, not read
};

class PlayerSon : public UnitSprite {
public:
    static constexpr int kCount = 6;         // wingmen per plane
    static constexpr int kAnimationTag = 0;  // the animation child
    static constexpr int kAnimationZ = 2;
    static constexpr int kZOrderOnPlane = 12;  // z-order of a wingman on the player plane

    // Creation kinds: 0 and 2 fly on the left (mirrored), 1 and 3 on the right.
    // `variant` picks the animation "liaoji0%d": n = variant + 1 for variant <= 2, else
    // n = variant. Starts hidden. Autoreleased; null on failure.
    static PlayerSon* create(int kind, PLAYERSONINFO info, int variant);
    bool initSon(int kind, PLAYERSONINFO info, int variant);
    const char* className() const override { return "PlayerSon"; }

    // --- UnitSprite: wingmen are never hit and never removed on their own ---
    void destroy() override;
    void hurt(int damage) override;
    s2d::Rect collideRect() const override;  // its bounding box
    bool isActive() const override;          // always true

    void update(float dt) override;  // nothing
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;  // nothing

    void setShow(bool show) { setVisible(show); }
    void hideShow() { setVisible(false); }

    const PLAYERSONINFO& getInfo() const { return info; }
    int getKind() const { return kind; }
    // The animation child (tag 0); null when the animation could not be made.
    s2d::Node* getAnimation() const { return getChildByTag(kAnimationTag); }

    // --- the player plane's wingman table (used by Player::initSon) ---
    // Placement of wingman i (0 ... 5): (-80,-40,-10,0) (-95,15,-30,0) (-60,70,-30,0)
    // (80,-40,10,0) (95,15,30,0) (60,70,30,0). Out of range: all zero.
    static PLAYERSONINFO defaultInfo(int i);
    // Creation kind of wingman i: 0, 2, 2, 1, 3, 3.
    static int creationKind(int i);
    // Variant of wingman i for plane `playerType`: the type for types 0-2; for type 3:
    // 2, 1, 0, 2, 1, 0.
    static int variantFor(int playerType, int i);
    // n of "liaoji0%d" for a variant.
    static int animationNumber(int variant);
    // The sheet picture of wingman animation `n` ("liaoji0N").
    static std::string sheetPicture(int n);
    static constexpr int kAnimationCount = 3;  // animations 1 ... 3
    static bool isLeftKind(int kind) { return kind == 0 || kind == 2; }

    // Per-frame visibility of the six wingmen `sons` (entries may be null): all hidden when the
    // plane does not fire or at level 0; levels 1-2 show 0 and 3, 3-4 also 1 and 4, 5-6 also
    // 2 and 5; above 6 nothing changes. Wingmen not named keep their visibility.
    static void updateVisibility(PlayerSon* const sons[kCount], bool shooting, int level);
    // Hides all six (null entries skipped).
    static void hideAll(PlayerSon* const sons[kCount]);

private:
    PLAYERSONINFO info;
    int kind = 0;
};
