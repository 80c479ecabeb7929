#pragma once
// One bullet in flight, fired by an enemy or a player plane (also on the plane-selection
// screen). It holds a copy of its BulletType, flies straight at a fixed speed per frame, may
// spin, may home in on the first enemy after a delay (marking it with lock-on rings), may
// show a particle trail instead of its picture, and becomes inactive when it leaves its alive
// rectangle or its own hit points are used up; the battle layer then removes it (destroy).
// Angles are degrees counter-clockwise from +x (90 up, 270 down); speeds are design points per
// frame; the homing delay and the spin are seconds. Main thread only.
#include <cstddef>
#include <cstdint>
#include <new>
#include <typeinfo>

#include "game/gameplay/BulletType.h"
#include "game/sprites/UnitSprite.h"
#include "scene2d/core/Ref.h"
#include "scene2d/core/Slab.h"

// A bullet's state word: set to BULLET_STATE_NORMAL at set-up; no behaviour depends on it.
enum BULLET_STATE { BULLET_STATE_NORMAL = 0 };

class Bullet : public UnitSprite {
public:
    // Picture child: tag and z-order.
    static constexpr int kPictureTag = 699;
    static constexpr int kPictureZ = 800;
    // Lock-on marks added to the targeted enemy: the shrinking mark and the ring, both z 11.
    static constexpr int kTrackMarkTag = 6000;
    static constexpr int kTrackRingTag = 6001;
    static constexpr int kTrackMarkZ = 11;
    // Tag of the plane-selection layer: bullets there home on a point above the screen.
    static constexpr int kSelectLayerTag = 1600;
    // The alive rectangle reaches this far beyond every edge of the window (design points).
    static constexpr float kAliveMargin = 50.0f;
    // Particles per second of a bullet's trail.
    static constexpr float kTrailEmissionRate = 400.0f;
    // Seconds between the calls that make a new bullet visible.
    static constexpr float kShowInterval = 0.03f;

    // A bullet at (x, y) flying at `angle`, showing `picture` (may be null: it then cannot
    // home). `kindCode` and `ownerCode` are carried only (enemies pass their slot's bullet
    // kind code and 0). Autoreleased; null when set-up fails. The shooter adds it to
    // "enemy_bullet" / "play_bullet" and to the battle layer (tag 700 / 701, z 800).
    static Bullet* create(int kindCode, int ownerCode, const BulletType& type, float angle, float x,
                          float y, s2d::Sprite* picture);
    // The set-up create() runs; false only when the sprite cannot be initialised.
    bool bulletInit(int kindCode, int ownerCode, const BulletType& type, float angle, float x,
                    float y, s2d::Sprite* picture);
    const char* className() const override { return "Bullet"; }

    // Bullets live side by side in a slab of their own (see s2d::Slab): a battle walks
    // thousands of them several times a frame. Only create() makes them.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
    // The slab bullets come from (tests).
    static const s2d::Slab& slab();

    // `node` as a bullet, or null. The exact class is compared first, which costs a pointer
    // comparison; the general cast runs only for other classes. The battle's passes ask this
    // of thousands of nodes each frame.
    static Bullet* from(s2d::Node* node) {
        if (!node) return nullptr;
        if (typeid(*node) == typeid(Bullet)) return static_cast<Bullet*>(node);
        return dynamic_cast<Bullet*>(node);
    }

    // The fields the step, the collision pass and the removal pass read (see the members).
    const void* hotData() const override { return &active; }
    // Fetches those fields ahead of a pass that will read them (no virtual call: the object
    // itself need not be at hand).
    void prefetchHot() const { __builtin_prefetch(&active); }

    // --- UnitSprite ---
    // Removes the picture, drops the bullet from "play_bullet" and "enemy_bullet" and takes it
    // from its parent, stopping its actions. The bullet may be released by the call.
    void destroy() override;
    // Subtracts `damage` from the bullet's own hit points; below 1 it turns inactive at its
    // next update.
    void hurt(int damage) override;
    // Lower-left corner (x - bullet_block_w / 2 (integer quotient), y), size bullet_block_w x
    // bullet_block_h: the box lies above the position.
    s2d::Rect collideRect() const override;
    bool isActive() const override { return active; }

    // --- the bullet's own virtual operations ---
    virtual bool getIsStartTrack() const { return isStartTrack; }
    virtual void setIsStartTrack(bool on) { isStartTrack = on; }
    virtual BULLET_STATE getBulletState() const { return bulletState; }
    virtual void setBulletState(BULLET_STATE state) { bulletState = state; }

    // One frame: homing (once started), then a straight step of `speed` along `angle`;
    // leaving the alive rectangle or running out of hit points makes the bullet inactive.
    // Nothing happens while movement is disabled.
    void update(float dt) override;
    // Draws nothing itself: the picture and the trail are children.
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;

    // The homing step: steers `angle` a fifth of the way towards the first enemy of
    // "enemy_items" (on the plane-selection screen towards a point far above the screen)
    // while the target is above the bullet, and freezes the direction for good once it is
    // not; marks an on-screen target with the lock-on rings.
    void updateBulletTracking();
    // Scheduled every 0.03 s from set-up: makes the bullet visible.
    void setShow(float dt);
    // Scheduled once, b_track_d_time seconds after set-up for a homing bullet: homing starts.
    void startTrackCallBack(float dt);
    // Removes the lock-on marks (tags 6000, 6001) from the enemy that is first in
    // "enemy_items" now, if there is one. Called by the mark itself one second after it
    // appeared; needs no bullet (the bullet may be gone by then).
    static void removeTrackMark();

    // The same as destroy but leaves "enemy_bullet" alone (the plane-selection screen).
    void setDisappear();
    // Pause / resume the scheduled steps and actions of every direct child, then of the
    // bullet.
    void pause();
    void resume();

    // While false the bullet stands still (and stays active): the tutorial freezes enemy
    // bullets.
    bool getMoveEnable() const { return moveEnable; }
    void setMoveEnable(bool on) { moveEnable = on; }

    // bullet_attack of the definition: the damage a hit deals.
    int getPower() const { return power; }
    // The bullet's own hit points (1 at set-up).
    int getHPValue() const { return hpValue; }
    // Design points per frame.
    float getSpeed() const { return speed; }
    // The last step (vx, vy), design points.
    const s2d::Vec2& getVelocity() const { return velocity; }
    // Flight direction and homing goal, degrees counter-clockwise from +x.
    float getAngle() const { return angle; }
    float getTargetAngle() const { return targetAngle; }
    // True while homing still steers; false for good once the target was not above.
    bool getAiming() const { return aiming; }
    // (-50, -50, W + 100, H + 100) for a W x H window: outside it the bullet is spent.
    const s2d::Rect& getAliveRect() const { return aliveRect; }
    int getKindCode() const { return kindCode; }
    int getOwnerCode() const { return ownerCode; }
    // The bullet's own copy of its definition.
    const BulletType& getBulletType() const { return definition; }
    // The picture (child tag 699); null without one or after destroy.
    s2d::Sprite* getPicture() const { return picture.get(); }

private:
    // Adds the two lock-on marks to `enemy` where it lacks them.
    static void addTrackMarks(s2d::Node* enemy);
    // Takes the picture off and leaves the parent; `allLists` also leaves "enemy_bullet".
    void takeOut(bool allLists);

    // What every frame's step, collision and removal pass read besides the node's own first
    // line is this one cache line after the sprite's fields (see Node: big battles do not fit
    // in the caches); the slab bullets come from starts each on a line, so it is a whole one.
    alignas(64) bool active = false;
    bool moveEnable = true;
    bool isStartTrack = false;
    bool stepKnown = false;
    int hpValue = 1;
    // bullet_block_w and bullet_block_h of the definition, for the box.
    int blockWidth = 0;
    int blockHeight = 0;
    float speed = 0;
    float angle = 0;
    // The last straight step (points per frame) and the angle and speed it was made from.
    s2d::Vec2 step;
    uint32_t stepAngleBits = 0;
    uint32_t stepSpeedBits = 0;
    s2d::Rect aliveRect;
    s2d::Vec2 velocity;
    // Read on a hit only.
    int power = 1;

    float targetAngle = 90;
    int kindCode = 0;
    int ownerCode = 0;
    BulletType definition;
    s2d::RefPtr<s2d::Sprite> picture;
    bool aiming = true;
    BULLET_STATE bulletState = BULLET_STATE_NORMAL;
};
