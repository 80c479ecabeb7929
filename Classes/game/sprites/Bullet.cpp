/*
 * Sets up, moves and removes a single bullet. create() runs bulletInit, which copies the
 * definition, hides the bullet and schedules its first appearance and, for a homing bullet, the
 * start of homing. From then on update() steers if homing has started, moves one step and clears
 * the active flag once the bullet is spent. An inactive bullet does not remove itself: its owner
 * calls destroy or setDisappear, which both go through takeOut.
 */
#include "game/sprites/Bullet.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "game/constants/Config.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/ParticleSystem.h"

namespace {
// Degrees to radians as the flight step uses it (a float factor).
constexpr float kDegToRad = 0.017453292f;
// Radians to degrees for the homing direction.
constexpr float kRadToDeg = 57.29577951f;
// Homing turns this fraction of the remaining difference per frame.
constexpr float kSteerDivisor = 5.0f;
constexpr const char* kTrackMarkPicture = "ui/images/pic_suoding_rang.png";
constexpr const char* kTrackRingPicture = "ui/images/pic_suoding_ring.png";
constexpr const char* kShowKey = "Bullet::setShow";
constexpr const char* kTrackKey = "Bullet::startTrackCallBack";

GlobalLists& lists() {
    return Config::sharedConfig()->getGlobalLists();
}

static_assert(alignof(Bullet) <= s2d::Slab::kLine, "the slab aligns its blocks to a line only");
static_assert(alignof(Bullet) == 64, "the fields every frame reads share one cache line");

// Never destroyed: bullets may still be released while the program ends.
s2d::Slab& bulletSlab() {
    static s2d::Slab* slab = new s2d::Slab(sizeof(Bullet));
    return *slab;
}
}  // namespace

void* Bullet::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // A larger object (a class made from Bullet) does not fit a block.
    if (size > bulletSlab().blockSize()) return ::operator new(size, std::nothrow);
    return bulletSlab().allocate();
}

// The size test must match the one in operator new, or a heap object would be returned to the slab
// or a slab block to the heap.
void Bullet::operator delete(void* p, std::size_t size) noexcept {
    if (size > bulletSlab().blockSize())
        ::operator delete(p);
    else
        bulletSlab().release(p);
}

void Bullet::operator delete(void* p, const std::nothrow_t&) noexcept {
    bulletSlab().release(p);  // only a constructor that threw inside create() gets here
}

const s2d::Slab& Bullet::slab() {
    return bulletSlab();
}

Bullet* Bullet::create(int kindCode, int ownerCode, const BulletType& type, float angle, float x,
                       float y, s2d::Sprite* picture) {
    Bullet* b = new (std::nothrow) Bullet();
    if (b && b->bulletInit(kindCode, ownerCode, type, angle, x, y, picture)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool Bullet::bulletInit(int kindCode_, int ownerCode_, const BulletType& type, float angle_,
                        float x, float y, s2d::Sprite* picture_) {
    if (!s2d::Sprite::init()) return false;
    scheduleUpdate();

    velocity = s2d::Vec2();
    kindCode = kindCode_;
    ownerCode = ownerCode_;
    definition = type;
    picture.reset(picture_);
    if (picture) {
        picture->setBlendAdditive(true);
        addChild(picture.get(), kPictureZ, kPictureTag);
    }

    // Hidden until its first show tick. Nothing hides a bullet again, so one tick does what a
    // repeating one would, without a timer per live bullet in every frame's walk.
    setVisible(false);
    scheduleOnce([this](float dt) { setShow(dt); }, kShowKey, kShowInterval);

    speed = definition.bullet_speed;
    power = definition.bullet_attack;
    blockWidth = definition.bullet_block_w;
    blockHeight = definition.bullet_block_h;
    angle = angle_;

    // The position is the bottom centre, which agrees with collideRect, where the box rises from
    // the position's y.
    setAnchorPoint(s2d::Vec2(0.5f, 0.0f));
    setPosition(x, y);
    // The flight angle counts from +x, the picture's from upright: 90 leaves it unturned, 270
    // gives -180 and 0 gives 90.
    if (picture) picture->setRotation(90.0f - angle);

    const s2d::Size win = getWinSize();
    aliveRect = s2d::Rect(-kAliveMargin, -kAliveMargin, win.width + 2 * kAliveMargin,
                          win.height + 2 * kAliveMargin);

    active = true;
    moveEnable = true;
    isStartTrack = false;

    if (definition.b_track == 1)
        scheduleOnce([this](float dt) { startTrackCallBack(dt); }, kTrackKey,
                     definition.b_track_d_time);

    if (definition.b_particle == 1) {
        // Hidden, not removed: updateBulletTracking gives up without a picture, so a trail bullet
        // still needs one to steer.
        if (picture) picture->setVisible(false);
        // A file that does not load leaves the bullet without picture or trail.
        if (s2d::ParticleSystem* trail = s2d::ParticleSystem::create(definition.b_particle_name)) {
            trail->setAutoRemoveOnFinish(true);
            trail->setEmissionRate(kTrailEmissionRate);
            trail->setPosition(0.0f, 0.0f);
            addChild(trail);
        }
    }

    if (definition.b_rotation == 1) {
        // The sign of the time picks the direction and its size the duration: -2 turns by -360
        // degrees every 2 s. The node itself spins while homing rotates the picture child, so
        // neither overwrites the other.
        const float turn = definition.b_rotation_time < 0 ? -360.0f : 360.0f;
        runAction(s2d::RepeatForever::create(
            s2d::RotateBy::create(std::fabs(definition.b_rotation_time), turn)));
    }

    bulletState = BULLET_STATE_NORMAL;
    return true;
}

void Bullet::setShow(float) {
    setVisible(true);
}

void Bullet::startTrackCallBack(float) {
    isStartTrack = true;
}

// The step is per call, not per second: the elapsed time is ignored. Homing has to come before the
// step test, so that a changed angle already counts in this frame.
void Bullet::update(float) {
    if (!moveEnable) return;
    const s2d::Vec2 from = getPosition();
    velocity = s2d::Vec2();
    if (isStartTrack) updateBulletTracking();
    // The step is worked out again only when the angle or the speed (bit for bit) changed.
    uint32_t angleBits, speedBits;
    std::memcpy(&angleBits, &angle, sizeof angleBits);
    std::memcpy(&speedBits, &speed, sizeof speedBits);
    if (!stepKnown || angleBits != stepAngleBits || speedBits != stepSpeedBits) {
        const float a = angle * kDegToRad;
        step = s2d::Vec2(speed * std::cos(a), speed * std::sin(a));
        stepKnown = true;
        stepAngleBits = angleBits;
        stepSpeedBits = speedBits;
    }
    velocity = step;
    const s2d::Vec2 position = from + velocity;
    setPosition(position);
    // hpValue starts at 1, so a single hurt(1) brings it to 0 and ends the bullet here.
    if (hpValue < 1 || !aliveRect.containsPoint(position)) active = false;
}

void Bullet::draw(s2d::RenderContext&, const s2d::AffineTransform&, uint8_t) {}

void Bullet::updateBulletTracking() {
    if (!picture) {
        s2d::assertLog(false, "updateBulletTracking: a homing bullet needs its picture");
        return;
    }
    const s2d::Size win = getWinSize();
    s2d::Vec2 target;
    UnitSprite* enemy = nullptr;
    bool steer = true;
    if (getParent() && getParent()->getTag() == kSelectLayerTag) {
        target = s2d::Vec2(0.5f * win.width, 1.5f * win.height);
    } else {
        const GlobalLists::List* items = lists().enemyItems();
        if (!items) return;
        enemy = dynamic_cast<UnitSprite*>(items->at(0));
        if (!enemy) {
            steer = false;  // nothing to home on: fly on at the goal angle
        } else if (s2d::Rect(0, 0, win.width, win.height).containsPoint(enemy->getPosition())) {
            target = enemy->getPosition();
            addTrackMarks(enemy);
        } else {
            // The origin is not above a bullet whose y is 0 or more, so an off-screen enemy ends
            // the aiming below and the current angle is kept.
            target = s2d::Vec2(0.0f, 0.0f);
        }
    }

    if (steer && aiming) {
        const s2d::Vec2 at = getPosition();
        float direction = 0;
        if (target.y <= at.y) {
            aiming = false;
        } else if (target.x > at.x) {
            // The target is above and to the right, so the divisor is above zero. A target 100
            // right and 200 up gives 63.4 degrees, cut to 63; the mirror case below gives 180 -
            // 63.4, cut to 116.
            direction = std::trunc(std::atan((target.y - at.y) / (target.x - at.x)) * kRadToDeg);
        } else if (target.x < at.x) {
            direction =
                std::trunc(180.0f - std::atan((target.y - at.y) / (at.x - target.x)) * kRadToDeg);
        } else {
            direction = 90.0f;
        }
        targetAngle = aiming ? direction : angle;
        // An inactive enemy also ends the aiming, but the bullet first takes the full direction in
        // one jump. When the target is no longer above, the goal is the current angle and nothing
        // turns.
        if ((enemy && !enemy->isActive()) || !aiming) {
            aiming = false;
            angle = targetAngle;
        } else if (!(angle == 90.0f && targetAngle == 90.0f)) {
            // From 90 towards 63 the angle goes to 84.6, then 80.28, closing in without
            // overshooting. From 270 towards 90 it goes to 234 first, so the turn passes through
            // 180.
            angle += (targetAngle - angle) / kSteerDivisor;
        }
    } else {
        // Reached without an enemy or after aiming has ended. The goal starts at 90, so homing
        // that begins with no enemy sends the bullet straight up at once.
        angle = targetAngle;
    }
    picture->setRotation(90.0f - angle);
}

void Bullet::addTrackMarks(s2d::Node* enemy) {
    // Homing bullets call this every frame, so the tag checks keep an enemy to one mark and one
    // ring however many bullets follow it.
    if (!enemy->getChildByTag(kTrackMarkTag)) {
        s2d::Sprite* mark = s2d::Sprite::create(kTrackMarkPicture);
        mark->setPosition(0.0f, 0.0f);
        enemy->addChild(mark, kTrackMarkZ, kTrackMarkTag);
        // Jumps to 3 times the size, then shrinks to 3 x 0.3 = 0.9 of it in 0.3 s.
        mark->runAction(s2d::Sequence::create(s2d::ScaleBy::create(0.0f, 3.0f),
                                              s2d::ScaleBy::create(0.3f, 0.3f)));
        mark->runAction(s2d::RepeatForever::create(s2d::RotateBy::create(2.0f, 360.0f)));
        // The ring has no timer of its own and goes with the mark. If a bullet is still homing on
        // the enemy, its next update adds a fresh pair.
        mark->runAction(s2d::Sequence::create(s2d::DelayTime::create(1.0f),
                                              s2d::CallFunc::create([] { removeTrackMark(); })));
    }
    if (!enemy->getChildByTag(kTrackRingTag)) {
        s2d::Sprite* ring = s2d::Sprite::create(kTrackRingPicture);
        ring->setPosition(0.0f, 0.0f);
        enemy->addChild(ring, kTrackMarkZ, kTrackRingTag);
        ring->runAction(s2d::RepeatForever::create(s2d::RotateBy::create(2.0f, -360.0f)));
    }
}

void Bullet::removeTrackMark() {
    const GlobalLists::List* items = lists().enemyItems();
    if (!items) return;
    UnitSprite* enemy = dynamic_cast<UnitSprite*>(items->at(0));
    if (!enemy) return;
    enemy->removeChildByTag(kTrackMarkTag);
    enemy->removeChildByTag(kTrackRingTag);
}

void Bullet::hurt(int damage) {
    hpValue -= damage;
}

s2d::Rect Bullet::collideRect() const {
    const s2d::Vec2& p = getPosition();
    // The halving is on integers: width 15 at x 100 gives 100 - 7, so the box runs from 93 to 108.
    return s2d::Rect(p.x - static_cast<float>(blockWidth / 2), p.y, static_cast<float>(blockWidth),
                     static_cast<float>(blockHeight));
}

void Bullet::takeOut(bool allLists) {
    s2d::RefPtr<Bullet> keep(this);  // the lists and the parent may hold the last references
    if (picture) {
        picture->removeFromParent();
        picture.reset();
    }
    GlobalLists& l = lists();
    if (l.playBullets()) l.playBullets()->eraseObject(this);
    if (allLists && l.enemyBullets()) l.enemyBullets()->eraseObject(this);
    removeFromParentAndCleanup(true);
}

void Bullet::destroy() {
    takeOut(true);
}

void Bullet::setDisappear() {
    takeOut(false);
}

// Stronger than setMoveEnable(false), which only skips the step in update: this also holds the
// spin and the show and homing timers.
void Bullet::pause() {
    for (s2d::Node* child : getChildren()) child->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void Bullet::resume() {
    for (s2d::Node* child : getChildren()) child->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}
