#pragma once
// A laser beam of the player plane: a vertical animated beam standing on the plane, moving
// with it, with a particle head at its tip. The plane shortens it every frame so that it ends
// at the enemy it reaches (aimAtEnemies). Visual only: it deals no damage. Lengths are design
// points; the beam's length is `scaleRateY` animation heights (3.5 at full length). Main
// thread only.
#include <string>
#include <vector>

#include "game/constants/GlobalLists.h"
#include "game/sprites/UnitSprite.h"

namespace s2d {
class Armature;
}

// The parameters of one laser, passed and stored by value.
struct Laser_Info {
    int reserved = 0;           // not set and not used
    std::string armatureName;   // "shandian_0%d" with the laser graphic
    std::string textureFile;    // "sprites/bullets/shandian_0%d0.png"
    std::string plistFile;      // "sprites/bullets/shandian_0%d0.plist"
    std::string animationFile;  // "sprites/bullets/shandian_0%d.ExportJson"
    float widthScale = 1.0f;    // width scale of the beam, also the scale of its head
    s2d::Vec2 position;         // relative to the plane

    // The four names of laser graphic `graphic` (a plane type 0, 1 or 2) with `widthScale`
    // and `position` filled in.
    static Laser_Info forGraphic(int graphic, float widthScale, const s2d::Vec2& position);
};

class Laser : public UnitSprite {
public:
    // Beam animation child: tag and z-order; beam head child: tag and z-order.
    static constexpr int kArmatureTag = 1;
    static constexpr int kArmatureZ = 1;
    static constexpr int kHeadTag = 333;
    static constexpr int kHeadZ = 800;
    // Full length in animation heights.
    static constexpr float kFullLength = 3.5f;
    // The head's particle file and emission rate (particles per second).
    static constexpr const char* kHeadParticleFile = "particle/baozout.plist";
    static constexpr float kHeadEmissionRate = 250.0f;

    // Two-phase creation: autoreleased, null when the sprite cannot be initialised. A beam
    // animation that cannot be loaded leaves the laser without one (size (0, 0)).
    static Laser* create(const Laser_Info& info);
    using UnitSprite::init;
    // The set-up with a Laser_Info.
    virtual bool init(const Laser_Info& info);
    const char* className() const override { return "Laser"; }

    // --- UnitSprite ---
    // Leaves the parent. The laser may be released by the call.
    void destroy() override;
    // Lasers take no damage.
    void hurt(int damage) override;
    // (x - floor(w / 2), 0, w, h): x the laser's x relative to the plane, w =
    // collideRectWidth x scaleRateX and h = collideRectHeight x scaleRateY, both truncated.
    // Only its width and height are used.
    s2d::Rect collideRect() const override;
    // Always true: the plane removes its lasers itself.
    bool isActive() const override { return true; }

    // --- the laser's own virtual operations ---
    virtual float getScaleRateX() const { return scaleRateX; }
    virtual void setScaleRateX(float v) { scaleRateX = v; }
    virtual float getScaleRateY() const { return scaleRateY; }
    virtual void setScaleRateY(float v) { scaleRateY = v; }
    virtual float getCollideRectWidth() const { return collideRectWidth; }
    virtual void setCollideRectWidth(float v) { collideRectWidth = v; }
    virtual float getCollideRectHeight() const { return collideRectHeight; }
    virtual void setCollideRectHeight(float v) { collideRectHeight = v; }
    virtual s2d::Size getOriginSize() const { return originSize; }
    virtual void setOriginSize(const s2d::Size& s) { originSize = s; }
    virtual s2d::Size getCurrentSize() const { return currentSize; }
    virtual void setCurrentSize(const s2d::Size& s) { currentSize = s; }
    virtual Laser_Info getLaserInfo() const { return laserInfo; }
    virtual void setLaserInfo(const Laser_Info& info) { laserInfo = info; }

    // One frame: the beam takes its length (scaleRateY), its size is measured again and the
    // head moves to the tip (or a new head is added when the last one has gone).
    void update(float dt) override;
    // Draws nothing itself: the beam and the head are children.
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;

    // The beam animation (child tag 1), or null.
    s2d::Armature* getArmatureLaser() const;
    // Its content size, or (0, 0) without it.
    s2d::Size getArmatureLaserSize() const;
    // Adds the beam head (particles from "particle/baozout.plist", scale widthScale, tag 333,
    // z 800) at the tip of the beam.
    void addParticleHead(const Laser_Info& info);

    // Pause / resume the scheduled steps and actions of every child and of the laser.
    void pause();
    void resume();

    // Reaching one enemy (the plane's updateLaserScale): when `enemy` stands above the plane
    // at `planePosition` and its collision rectangle meets the beam's rectangle (its left
    // edge on the beam's centre line, as high as the beam reaches now), the beam ends at the
    // enemy's height; a spent enemy restores full length. Returns whether the enemy was
    // reached (the plane's laserAttackEnmey).
    bool reachEnemy(const s2d::Vec2& planePosition, UnitSprite* enemy);
    // Aiming all lasers of a plane (the plane's updateLaser): every enemy of `enemies`
    // (UnitSprites, in list order; null list: none) against every laser in order, later
    // enemies overriding earlier ones; when none was reached, every laser goes back to full
    // length. Returns whether one was reached.
    static bool aimAtEnemies(const std::vector<Laser*>& lasers, const s2d::Vec2& planePosition,
                             const GlobalLists::List* enemies);

private:
    float scaleRateX = 1.0f;
    float scaleRateY = kFullLength;
    float collideRectWidth = 0;
    float collideRectHeight = 0;
    s2d::Size originSize;
    s2d::Size currentSize;
    Laser_Info laserInfo;
};
