#pragma once
// One enemy on the battlefield: an invisible carrier node holding its skeletal animation
// (child tag 1), hit points, a collision box, ten shooting slots (0 ... 4 normal form,
// 5 ... 9 transformed form) and two possible item drops. Every enemy of a stage is made at
// battle set-up, hidden and frozen; the enemy manager places it and flies its path. It fires
// only while its shooting switch is on (bosses after their warning, everyone after a
// tutorial lesson). Frame counts are calls of update(); angles are degrees counter-clockwise
// from +x (270 straight down). Main thread only.
#include <string>
#include <vector>

#include "game/gameplay/BulletType.h"
#include "game/gameplay/EnemyParams.h"
#include "game/sprites/EnemyShots.h"
#include "game/sprites/UnitSprite.h"
#include "scene2d/actions/BezierBy.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/nodes/Armature.h"

class BulletReader;
struct TriggerInfo;

// One drop the rule decided on: `count` items of `kind` from entry (drop slot) `slot`.
struct EnemyDrop {
    int slot = 0;
    int kind = 0;
    int count = 0;
    bool operator==(const EnemyDrop& o) const {
        return slot == o.slot && kind == o.kind && count == o.count;
    }
};

class Enemy : public UnitSprite {
public:
    static constexpr int kSlotCount = EnemyParams_1::kSlotCount;
    static constexpr int kFormSlots = 5;  // slots per form
    // The animation child.
    static constexpr int kAnimationTag = 1;
    static constexpr int kAnimationZ = 2;
    // Where enemy bullets and dropped items go on the battle layer.
    static constexpr int kBulletTag = 700;
    static constexpr int kBulletZ = 800;
    static constexpr int kItemTag = 1500;
    static constexpr int kItemZ = 999;
    // The player plane among the battle layer's children.
    static constexpr int kPlayerTag = 900;
    // Item kind that ignores its drop key (crystals).
    static constexpr int kCrystalKind = 5;

    // An enemy for `record` (copied), reading its ten bullet definitions from the enemy
    // bullet file. `trigger` is always null. Autoreleased; null when set-up fails. The
    // enemy manager keeps every enemy in "enemys".
    static Enemy* create(const TriggerInfo* trigger, const EnemyParams_1& record,
                         const std::string& bulletBytes);
    // The same from a bullet file parsed once for the whole battle.
    static Enemy* create(const TriggerInfo* trigger, const EnemyParams_1& record,
                         const BulletReader& bullets);
    bool enemyInit(const TriggerInfo* trigger, const EnemyParams_1& record,
                   const std::string& bulletBytes);
    bool enemyInit(const TriggerInfo* trigger, const EnemyParams_1& record,
                   const BulletReader& bullets);
    const char* className() const override { return "Enemy"; }

    // --- UnitSprite ---
    // Called once by the battle layer for an inactive enemy: a kill on screen (not a
    // release) gives score, a kill, the explosion sound and the drops; then the enemy leaves
    // "enemy_items", its animation and the animation's data go, the texture cache is
    // emptied and the enemy leaves its parent. The object lives on in "enemys".
    void destroy() override;
    // Subtracts `damage` only while the position lies inside the window (edges included); a
    // hit that takes hit points starts the hit flash.
    void hurt(int damage) override;
    // Lower-left corner (x - blockWidth / 2 (integer quotient), y), size blockWidth x
    // blockHeight: the box lies above the position.
    s2d::Rect collideRect() const override;
    bool isActive() const override { return active; }

    // --- the enemy's own virtual operations ---
    virtual bool getIsRelease() const { return isRelease; }
    virtual void setIsRelease(bool on) { isRelease = on; }
    virtual bool getIsBoss() const { return isBoss; }
    virtual void setIsBoss(bool on) { isBoss = on; }
    virtual bool getIsTransform() const { return isTransform; }
    virtual void setIsTransform(bool on) { isTransform = on; }
    virtual bool getIsAddSpeed() const { return isAddSpeed; }
    virtual void setIsAddSpeed(bool on) { isAddSpeed = on; }
    virtual bool getIsShoot() const { return isShoot; }
    virtual void setIsShoot(bool on) { isShoot = on; }
    virtual int getPassIndex() const { return passIndex; }
    virtual void setPassIndex(int stage) { passIndex = stage; }
    virtual int getPropertyId0() const { return propertyId0; }
    virtual void setPropertyId0(int v) { propertyId0 = v; }
    virtual int getPropertyRate0() const { return propertyRate0; }
    virtual void setPropertyRate0(int v) { propertyRate0 = v; }
    virtual int getPropertyIdCount0() const { return propertyIdCount0; }
    virtual void setPropertyIdCount0(int v) { propertyIdCount0 = v; }
    virtual int getPropertyId1() const { return propertyId1; }
    virtual void setPropertyId1(int v) { propertyId1 = v; }
    virtual int getPropertyRate1() const { return propertyRate1; }
    virtual void setPropertyRate1(int v) { propertyRate1 = v; }
    virtual int getPropertyIdCount1() const { return propertyIdCount1; }
    virtual void setPropertyIdCount1(int v) { propertyIdCount1 = v; }

    // One frame: below 0 hit points the enemy turns inactive (0 is still alive); with the
    // shooting switch on, the firing cycle runs.
    void update(float dt) override;
    // Draws nothing itself: the animation is a child.
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;
    // The enemy as usual; during the hit flash the animation once more on top, added to what
    // is there (a bright copy of the enemy's pictures) and fading out over the flash's steps.
    void visit(s2d::RenderContext& ctx, const s2d::AffineTransform& parentToWorld,
               uint8_t parentOpacity) override;

    // The hit flash: kHitFlashSteps logic steps from the hit, starting at kHitFlashOpacity.
    // Only how the enemy looks: no rule and nothing stored depends on it.
    static constexpr int kHitFlashSteps = 6;
    static constexpr uint8_t kHitFlashOpacity = 170;
    // The flash's opacity now (0: none).
    uint8_t hitFlashOpacity() const;
    // Entering the running scene resumes the enemy's updates and actions whatever the
    // shooting switch says (the switch keeps its value): a placed enemy flies, silent.
    void onEnter() override;

    // The shooting switch: on resumes the enemy's scheduled updates and actions, off pauses
    // them (no shooting, no movement, no updates). Off at creation.
    void setShoot(bool on);
    bool getShoot() const { return shooting; }
    // Plays the movement `name` on the animation (tag 1), if there is one.
    void setAnimation(const std::string& name);
    // True when the animation (tag 1) exists and has the movement `name`.
    bool hasMovement(const std::string& name) const;
    // The end of the boss's transformation ("bianshen" complete): the transformed movement,
    // fire on. The animation's end calls it; the battle calls it for a transformation whose
    // animation is missing or never ends.
    void finishTransform();
    // Inactive from now on (a path's end, leaving the keep-alive area, a cleared field).
    void setDisappear() { active = false; }
    // The battle's pause: every direct child's updates and actions, then the enemy's.
    void pause();
    void resume();
    // The curved paths' three points (kept, not read).
    void setBezierConfig(const s2d::BezierConfig& c) { bezierConfig = c; }
    const s2d::BezierConfig& getBezierConfig() const { return bezierConfig; }

    int getID() const { return id; }
    int getSpeed() const { return speed; }
    int getHP() const { return hp; }
    int getHPMax() const { return hpMax; }
    int getMoveType() const { return moveType; }
    int getScoreValue() const { return scoreValue; }
    int getBlockWidth() const { return blockWidth; }
    int getBlockHeight() const { return blockHeight; }
    const std::string& getAniName() const { return aniName; }
    const EnemyParams_1& getParams() const { return params; }
    // Used slots of the two forms, as bullet kind codes in slot order.
    const std::vector<int>& getNormalSlots() const { return normalSlots; }
    const std::vector<int>& getTransformSlots() const { return transformSlots; }
    // One definition per slot, entry i for slot i.
    const std::vector<BulletType>& getBulletTypes() const { return bulletTypes; }
    // False for a slot whose bullet id the bullet file lacks: its place holds an empty
    // definition and the slot stays silent.
    bool hasBulletDefinition(int slot) const {
        return slot >= 0 && slot < kSlotCount && bulletDefined[slot];
    }
    const EnemySlotClock& getSlotClock(int slot) const { return clocks[slot]; }
    const EnemyShotState& getShotState() const { return shots; }
    // Set by every bullet the enemy created.
    bool getBulletCreated() const { return bulletCreated; }

    // --- the firing cycle ---
    // One frame of every used slot of the current form (transformed while isTransform).
    void shoot();
    // One volley of `slot`'s pattern from its muzzle; the multi-bullet patterns stop at the
    // first bullet that cannot be made.
    void shoot_type(int slot);
    // One bullet of `kindCode` at `angle` from `muzzle` with a copy of `type`, added to
    // "enemy_bullet" and to the parent (tag 700, z 800). False when it cannot be made.
    bool createBullet(int kindCode, const BulletType& type, float angle, const s2d::Vec2& muzzle);
    // The muzzle of `slot`: the position plus the slot's offset of the current form.
    s2d::Vec2 muzzle(int slot) const;

    // --- bullet definitions ---
    // Ten definitions, entry i for slot i's enemy_bullet_id; a definition the file lacks
    // becomes an empty one (logged) so the later slots keep their places, and its slot
    // fires nothing (an empty definition would be a still, harmless-looking bullet that
    // still spends a shield charge or ends the plane on contact).
    void readBulletInfo(const BulletReader& bullets);

    // --- drops ---
    // Drop chance in percent of an entry: rate - passIndex * 10 + 80.
    int getExtraPropertyRate(int rate) const {
        return s2d::clampToInt(static_cast<long long>(rate) - passIndex * 10LL + 80);
    }
    // The drop rule over entries 0 and 1: draws one number 0 ... 99 per entry whose kind is
    // not -1 from the game's random source; an entry drops when the draw is below its chance
    // and its kind is 5 or its key "Drop_Property_<entry>_<kind>" is 0, which is then set to
    // 1 and flushed. Returns the drops, entry 0 first.
    std::vector<EnemyDrop> rollDrops();
    // rollDrops, then the items of each drop (addProperty).
    void dropProperty();
    // `count` items of `kind` from drop slot `slot` at the enemy's position, anchor (0.5, 0),
    // on the parent (tag 1500, z 999).
    void addProperty(int slot, int kind, int count);

    // Movement events of the animation: the end of "bianshen" plays "bianshenhou" and
    // switches shooting on.
    void onAnimationEvent(s2d::Armature* armature, s2d::MovementEventType type,
                          const std::string& movement);

private:
    EnemyParams_1 params;  // own copy: the muzzle offsets are read from it
    int id = 0;
    int bornX = 0, bornY = 0;
    std::string aniName;
    int bulletKind[kSlotCount] = {};
    std::vector<int> normalSlots, transformSlots;
    int bulletId[kSlotCount] = {};
    float bulletDelay[kSlotCount] = {};  // frames
    float bulletPause[kSlotCount] = {};  // frames
    bool active = true;
    int speed = 0;  // design points per second
    int hp = 0, hpMax = 0;
    uint64_t hitAtStep = 0;  // the director's step of the last hit (with hitFlashing)
    bool hitFlashing = false;
    int moveType = 0;
    int scoreValue = 0;
    s2d::Rect screenRect;  // (0, 0, window), captured at creation
    int slotCount = kSlotCount;
    EnemySlotClock clocks[kSlotCount];  // phaseFrames, intervalFrames, firingFrames, firing,
                                        // pauseFrames of each slot
    bool isRelease = false, isBoss = false, isTransform = false, isAddSpeed = false;
    bool isShoot = true;
    int passIndex = 1;
    bool shooting = false;  // the shooting switch
    s2d::BezierConfig bezierConfig;
    int blockWidth = 0, blockHeight = 0;
    int aniTime[3] = {}, aniPosY[3] = {};  // carried, not read
    int propertyId0 = 0, propertyRate0 = 0, propertyIdCount0 = 0;
    int propertyId1 = 0, propertyRate1 = 0, propertyIdCount1 = 0;
    std::vector<BulletType> bulletTypes;
    bool bulletDefined[kSlotCount] = {};
    EnemyShotState shots;  // sprayAngle, aimAngle, turnOffset, turnStep
    bool bulletCreated = false;

    // Steps 1 ... 5 and 7 ... 10 of the set-up; the bullet list is filled in between.
    bool initCommon(const EnemyParams_1& record);
    void finishInit();
};
