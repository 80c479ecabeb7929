// Bullets: set-up, straight flight, the alive rectangle, hit points, freezing, the collision
// box, spinning, the particle trail, homing (steering, its freeze, its targets), the lock-on
// marks, removal and pausing.
#include <cmath>
#include <cstdint>

#include "game/sprites/Bullet.h"
#include "scene2d/nodes/ParticleSystem.h"
#include "test_units_fixture.h"

namespace {

// Fields not set here keep the defaults of BulletType, so spin, trail and homing stay off. The
// default speed of 0 holds the bullet in place, which lets a test check angles or edges against a
// fixed position.
BulletType plainType(float speed = 0) {
    BulletType t;
    t.bullet_ani = "bullet_0.png";
    t.bullet_speed = speed;
    t.bullet_attack = 30;
    t.bullet_block_w = 10;
    t.bullet_block_h = 20;
    return t;
}

// The delay is in seconds while the tests count frames: at 60 steps a second the default of 0.5 s
// is 30 steps.
BulletType homingType(float speed = 0, float delaySeconds = 0.5f) {
    BulletType t = plainType(speed);
    t.b_track = 1;
    t.b_track_d_time = delaySeconds;
    return t;
}

// Shared set-up for the bullet tests. The battle layer and the "play_bullet" list both hold a
// reference to a fired bullet, and the tests work with plain pointers. Once destroy() has dropped
// those two references, a pointer may be used only if the test holds a reference of its own.
class BulletTest : public UnitsTest {
protected:
    // A bullet with a picture on the battle layer (tag 701), listed in "play_bullet".
    Bullet* fire(const BulletType& type, float angle, float x, float y) {
        Bullet* b = Bullet::create(3, 0, type, angle, x, y, s2d::Sprite::create());
        layer_->addChild(b, 800, 701);
        lists().playBullets()->pushBack(b);
        return b;
    }
    // A homing bullet that homes from the first step on (no delay to wait for).
    Bullet* fireHoming(float angle, float x, float y, float speed = 0) {
        // The type still carries the 0.5 s delay; setting the flag by hand skips the wait. With
        // speed 0 the direction to a resting enemy stays the same from call to call, so the
        // expected angles can be worked out beforehand.
        Bullet* b = fire(homingType(speed), angle, x, y);
        b->setIsStartTrack(true);
        return b;
    }
};

TEST_F(BulletTest, SetUpKeepsTheDefinitionAndShowsThePictureFromTheFirstTick) {
    BulletType type = plainType(8);
    s2d::Sprite* picture = s2d::Sprite::create();
    Bullet* b = Bullet::create(7, 2, type, 270, 100, 200, picture);
    ASSERT_NE(b, nullptr);
    layer_->addChild(b, 800, 700);

    EXPECT_EQ(b->getPicture(), picture);
    EXPECT_EQ(b->getChildByTag(Bullet::kPictureTag), picture);
    EXPECT_EQ(picture->getZOrder(), 800);
    EXPECT_EQ(picture->getBlendMode(), s2d::BlendMode::Additive);
    // The picture is turned by 90 minus the flight angle, because a rotation of 0 stands for
    // flying straight up: 90 - 270 = -180.
    EXPECT_FLOAT_EQ(picture->getRotation(), -180.0f);
    // The anchor is the middle of the lower edge, in line with the collision box, which also
    // starts at the position and reaches upwards.
    EXPECT_EQ(b->getAnchorPoint(), s2d::Vec2(0.5f, 0.0f));
    EXPECT_EQ(b->getPosition(), s2d::Vec2(100, 200));
    EXPECT_EQ(b->getPower(), 30);
    EXPECT_EQ(b->getHPValue(), 1);
    EXPECT_FLOAT_EQ(b->getSpeed(), 8);
    EXPECT_EQ(b->getKindCode(), 7);
    EXPECT_EQ(b->getOwnerCode(), 2);
    EXPECT_EQ(b->getBulletType(), type);
    EXPECT_EQ(b->getBulletState(), BULLET_STATE_NORMAL);
    EXPECT_TRUE(b->isActive());
    EXPECT_TRUE(b->getMoveEnable());
    EXPECT_FALSE(b->getIsStartTrack());
    // Origin and size, not two corners: x runs from -50 to 530 and y from -50 to 850, which is the
    // 480 x 800 screen with a margin of 50 on each side.
    EXPECT_EQ(b->getAliveRect(), s2d::Rect(-50, -50, 580, 900));

    EXPECT_FALSE(b->isVisible());
    // One step is about 0.0167 s and two are 0.033 s, so a delay of 0.03 s ends within the second
    // step.
    steps(1);
    EXPECT_FALSE(b->isVisible()) << "0.03 s is two steps";
    steps(1);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(BulletTest, ABulletWithoutPictureStillFlies) {
    Bullet* b = Bullet::create(0, 0, plainType(5), 90, 100, 100, nullptr);
    ASSERT_NE(b, nullptr);
    layer_->addChild(b, 800, 700);
    EXPECT_EQ(b->getChildByTag(Bullet::kPictureTag), nullptr);
    // Two frames at 5 points each take y from 100 to 110. Flight must not depend on there being a
    // picture to turn.
    steps(2);
    EXPECT_NEAR(b->getPositionY(), 110, 1e-3);
}

TEST_F(BulletTest, FliesStraightAtItsSpeedPerFrame) {
    // dx and dy are speed * cos(angle) and speed * sin(angle), with angles counted anticlockwise
    // from the right. For 45 degrees at speed 10 both are 7.071. The picture's rotation is 90
    // minus the angle, so 180 gives -90.
    struct Case {
        float angle, speed, dx, dy, pictureRotation;
    } cases[] = {
        {270, 8, 0, -8, -180},  // straight down
        {90, 6, 0, 6, 0},       // straight up
        {0, 5, 5, 0, 90},       // to the right
        {180, 4, -4, 0, -90},  {45, 10, 7.0710678f, 7.0710678f, 45},
    };
    for (const Case& c : cases) {
        Bullet* b = fire(plainType(c.speed), c.angle, 240, 400);
        // Checking after each frame, not just at the end, shows that the first step already moves
        // the full distance and that no step is skipped.
        for (int frame = 1; frame <= 3; ++frame) {
            steps(1);
            EXPECT_NEAR(b->getPositionX(), 240 + frame * c.dx, 1e-3) << c.angle;
            EXPECT_NEAR(b->getPositionY(), 400 + frame * c.dy, 1e-3) << c.angle;
        }
        EXPECT_NEAR(b->getVelocity().x, c.dx, 1e-4) << c.angle;
        EXPECT_NEAR(b->getVelocity().y, c.dy, 1e-4) << c.angle;
        EXPECT_FLOAT_EQ(b->getPicture()->getRotation(), c.pictureRotation) << c.angle;
        EXPECT_TRUE(b->isActive());
        b->destroy();
    }
}

TEST_F(BulletTest, TheAliveRectangleIncludesItsEdges) {
    struct Case {
        float x, y;
        bool active;
    } cases[] = {
        {240, 849, true}, {240, 850, true},  {240, 851, false},  // top (800 + 50)
        {240, -50, true}, {240, -51, false},                     // bottom
        {-50, 400, true}, {-51, 400, false},                     // left
        {530, 400, true}, {531, 400, false},                     // right (480 + 50)
        {-50, -50, true}, {530, 850, true},  {531, 851, false},  // corners
    };
    for (const Case& c : cases) {
        // Speed 0 makes the update judge exactly the coordinates of the case; a moving bullet
        // would be tested one step further on.
        Bullet* b = fire(plainType(0), 90, c.x, c.y);
        // A direct call runs one flight step of this bullet without driving the whole scene.
        b->update(1.0f / 60);
        EXPECT_EQ(b->isActive(), c.active) << c.x << ", " << c.y;
        b->destroy();
    }
}

TEST_F(BulletTest, LeavingTheAliveRectangleIsForGood) {
    Bullet* b = fire(plainType(4), 90, 240, 843);
    steps(1);
    EXPECT_TRUE(b->isActive());  // 847
    steps(1);
    EXPECT_FALSE(b->isActive());  // 851
    // Back in the middle of the screen the bullet would pass the rectangle test again, so this
    // proves that the inactive state is kept and not worked out afresh from the position.
    b->setPosition(240, 400);
    steps(1);
    EXPECT_FALSE(b->isActive());
}

// hurt() just lowers the hit points; the update is what turns 0 points into an inactive bullet.
// Code that reads isActive() between the two still sees a live bullet.
TEST_F(BulletTest, AHitUsesUpTheBulletAtItsNextUpdate) {
    Bullet* b = fire(plainType(1), 90, 240, 400);
    b->hurt(1);
    EXPECT_EQ(b->getHPValue(), 0);
    EXPECT_TRUE(b->isActive()) << "spent only at the next update";
    steps(1);
    EXPECT_FALSE(b->isActive());

    Bullet* tough = fire(plainType(1), 90, 240, 400);
    // Negative damage adds hit points: 1 - (-1) = 2, and the next hit leaves 1, which is enough to
    // stay active.
    tough->hurt(-1);  // 2 hit points: one hit is not enough
    tough->hurt(1);
    steps(1);
    EXPECT_TRUE(tough->isActive());
}

TEST_F(BulletTest, AFrozenBulletStandsStillAndStaysActive) {
    // At 8 points a frame downwards, 30 frames would carry the bullet from y = 10 to -230, far
    // outside the alive rectangle. Staying active therefore shows that the frozen update skips
    // movement, the edge check and the hit point check alike.
    Bullet* b = fire(plainType(8), 270, 240, 10);
    b->setMoveEnable(false);
    b->hurt(1);
    steps(30);
    EXPECT_EQ(b->getPosition(), s2d::Vec2(240, 10));
    EXPECT_TRUE(b->isActive()) << "a frozen bullet is not even spent by its hit";
    b->setMoveEnable(true);
    // The first update after the thaw still moves the bullet, 10 - 8 = 2, and in the same step
    // marks it as spent by the earlier hit.
    steps(1);
    EXPECT_NEAR(b->getPositionY(), 2, 1e-3);
    EXPECT_FALSE(b->isActive());
}

TEST_F(BulletTest, TheCollisionBoxLiesAboveThePosition) {
    // The box starts at x - w / 2 and at y itself. For a width of 7 the integer quotient is 3, so
    // the left edge is 100 - 3 = 97; for a width of 1 it is 0 and the box starts at the position.
    struct Case {
        int w, h;
        s2d::Rect box;
    } cases[] = {
        {10, 20, {95, 50, 10, 20}},
        {7, 9, {97, 50, 7, 9}},  // the half width is an integer quotient
        {1, 1, {100, 50, 1, 1}},
        {0, 0, {100, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        BulletType t = plainType();
        t.bullet_block_w = c.w;
        t.bullet_block_h = c.h;
        Bullet* b = fire(t, 90, 100, 50);
        EXPECT_EQ(b->collideRect(), c.box) << c.w << " x " << c.h;
        b->destroy();
    }
}

TEST_F(BulletTest, SpinningTurnsTheWholeBulletOnceEveryRotationTime) {
    struct Case {
        // The rotation adds up and is not wrapped at 360: with 0.5 s a turn, one second gives two
        // turns, 720. A negative time spins the other way at the same rate.
        float seconds, afterQuarterSecond, afterOneSecond;
    } cases[] = {{0.5f, 180, 720}, {-0.5f, -180, -720}, {2.0f, 45, 180}};
    for (const Case& c : cases) {
        BulletType t = plainType();
        t.b_rotation = 1;
        t.b_rotation_time = c.seconds;
        Bullet* b = fire(t, 90, 240, 400);
        // 15 steps are a quarter of a second, and the 45 that follow complete the full second.
        steps(15);
        EXPECT_NEAR(b->getRotation(), c.afterQuarterSecond, 1e-2) << c.seconds;
        steps(45);
        EXPECT_NEAR(b->getRotation(), c.afterOneSecond, 1e-2) << c.seconds;
        // The spin belongs to the bullet node while the heading belongs to the picture inside it.
        // Keeping them apart lets the two rotations add up without overwriting each other.
        EXPECT_FLOAT_EQ(b->getPicture()->getRotation(), 0) << "the picture keeps its heading";
        b->destroy();
    }
    Bullet* still = fire(plainType(), 90, 240, 400);
    steps(30);
    EXPECT_FLOAT_EQ(still->getRotation(), 0);
}

TEST_F(BulletTest, AParticleTrailReplacesThePicture) {
    BulletType t = plainType(3);
    t.b_particle = 1;
    t.b_particle_name = "particle/baozout.plist";
    Bullet* b = fire(t, 90, 240, 400);
    EXPECT_FALSE(b->getPicture()->isVisible());
    s2d::ParticleSystem* trail = nullptr;
    // The trail is looked up by its type among the children, since the picture is a child too and
    // stays there hidden.
    for (s2d::Node* child : b->getChildren())
        if (auto* p = dynamic_cast<s2d::ParticleSystem*>(child)) trail = p;
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->getEmissionRate(), 400);
    EXPECT_TRUE(trail->isAutoRemoveOnFinish());
    EXPECT_EQ(trail->getPosition(), s2d::Vec2(0, 0));

    // A trail file that cannot be loaded costs the bullet its looks but not its flight: the
    // picture is hidden all the same, no trail is added, and two frames at speed 3 still lead from
    // 400 to 406.
    t.b_particle_name = "particle/no_such_trail.plist";
    Bullet* bare = fire(t, 90, 240, 400);
    EXPECT_FALSE(bare->getPicture()->isVisible());
    EXPECT_EQ(bare->getChildrenCount(), 1u) << "only the hidden picture";
    steps(2);
    EXPECT_NEAR(bare->getPositionY(), 406, 1e-3);
}

TEST_F(BulletTest, HomingStartsAfterItsDelay) {
    Bullet* homing = fire(homingType(0, 0.5f), 90, 240, 100);
    // The counterpart without b_track shows that the flag, and not merely the passing of time,
    // starts the homing.
    Bullet* plain = fire(plainType(0), 90, 240, 100);
    // The delay of 0.5 s is 30 steps, so 29 must not be enough and the next one must be.
    steps(29);
    EXPECT_FALSE(homing->getIsStartTrack());
    steps(1);
    EXPECT_TRUE(homing->getIsStartTrack());
    steps(60);
    EXPECT_FALSE(plain->getIsStartTrack());
}

// Angle after each homing step from `start` towards `goal`: a fifth of the rest per frame.
float steered(float start, float goal, int frames) {
    float a = start;
    // From 90 towards 45 this gives 81, 73.8, 68.04 and so on: big turns first, then smaller ones,
    // nearing the goal without quite reaching it.
    for (int i = 0; i < frames; ++i) a += (goal - a) / 5;
    return a;
}

TEST_F(BulletTest, HomingSteersAFifthOfTheWayTowardsTheEnemyEachFrame) {
    // The goal is the arctangent of height over width, taken from 180 when the enemy is to the
    // left, and cut to whole degrees at the very end. For (235, 103) that is 180 - 30.96 = 149.04,
    // so 149; cutting 30.96 to 30 first would have given 150.
    struct Case {
        s2d::Vec2 bullet, enemy;
        float startAngle, goal;
    } cases[] = {
        {{240, 100}, {340, 200}, 90, 45},   // up and to the right
        {{240, 100}, {340, 200}, 270, 45},  // from straight down
        {{340, 100}, {240, 200}, 90, 135},  // to the left: 180 - 45
        {{240, 100}, {245, 103}, 90, 30},   // 30.96 truncated to whole degrees
        {{240, 100}, {235, 103}, 90, 149},  // 180 - 30.96 = 149.04, truncated
        {{240, 100}, {240, 500}, 60, 90},   // straight above
        {{240, 100}, {30, 780}, 90, 107},   // 180 - 72.8
        {{300, 100}, {10, 110}, 350, 178},  // no wrap-around: 350 turns back through 180
    };
    for (const Case& c : cases) {
        // Homing aims at the first enemy in the list, so an enemy left from the case before would
        // be steered at instead of the new one.
        lists().enemyItems()->clear();
        StandInEnemy* enemy = addEnemy(c.enemy.x, c.enemy.y);
        Bullet* b = fireHoming(c.startAngle, c.bullet.x, c.bullet.y);
        for (int frame = 1; frame <= 4; ++frame) {
            b->updateBulletTracking();
            EXPECT_FLOAT_EQ(b->getTargetAngle(), c.goal) << c.enemy.x << "," << c.enemy.y;
            EXPECT_NEAR(b->getAngle(), steered(c.startAngle, c.goal, frame), 1e-3)
                << c.enemy.x << "," << c.enemy.y << " frame " << frame;
            // The picture has to follow the flight angle at each homing step, or it would point
            // away from the path.
            EXPECT_NEAR(b->getPicture()->getRotation(), 90 - b->getAngle(), 1e-4);
        }
        EXPECT_TRUE(b->getAiming());
        b->destroy();
        enemy->removeFromParent();
    }
}

TEST_F(BulletTest, StraightUpAtATargetStraightAboveIsLeftAlone) {
    addEnemy(240, 500);
    Bullet* b = fireHoming(90, 240, 100);
    // Angle and goal are both 90, so the fifth to be added is 0. Reaching the goal does not end
    // the homing: the bullet goes on aiming.
    b->updateBulletTracking();
    EXPECT_FLOAT_EQ(b->getAngle(), 90);
    EXPECT_FLOAT_EQ(b->getTargetAngle(), 90);
    EXPECT_TRUE(b->getAiming());
}

TEST_F(BulletTest, HomingFreezesForGoodOnceTheTargetIsNotAbove) {
    StandInEnemy* enemy = addEnemy(340, 200);
    Bullet* b = fireHoming(90, 240, 100);
    // Three steps lead from 90 over 81 and 73.8 to 68.04. That lies strictly between start and
    // goal, so the later checks can tell a freeze from a jump to 45 or back to 90.
    for (int i = 0; i < 3; ++i) b->updateBulletTracking();
    const float frozen = b->getAngle();
    ASSERT_LT(frozen, 90);
    ASSERT_GT(frozen, 45);

    enemy->setPosition(340, 100);  // level with the bullet
    // An enemy at the same height already counts as not above. The goal is then replaced by the
    // current angle, which leaves nothing more to turn.
    b->updateBulletTracking();
    EXPECT_FALSE(b->getAiming());
    EXPECT_FLOAT_EQ(b->getAngle(), frozen) << "the direction freezes where it is";
    EXPECT_FLOAT_EQ(b->getTargetAngle(), frozen);

    enemy->setPosition(240, 700);  // above again: no more steering
    for (int i = 0; i < 5; ++i) b->updateBulletTracking();
    EXPECT_FALSE(b->getAiming());
    EXPECT_FLOAT_EQ(b->getAngle(), frozen);
    EXPECT_FLOAT_EQ(b->getPicture()->getRotation(), 90 - frozen);
}

TEST_F(BulletTest, AHomingBulletPassingAboveItsTargetFliesOnStraight) {
    // Through the frame loop: the bullet climbs at 10 points a frame past an enemy 50 above.
    StandInEnemy* enemy = addEnemy(250, 150);
    Bullet* b = fireHoming(90, 240, 100, 10);
    int frames = 0;
    // The limit of 20 frames keeps the test from running forever if aiming does not end; the
    // assertion after the loop then reports it.
    while (b->getAiming() && frames < 20) {
        steps(1);
        ++frames;
    }
    ASSERT_FALSE(b->getAiming());
    EXPECT_GE(b->getPositionY(), 150);
    const float angle = b->getAngle();
    const s2d::Vec2 before = b->getPosition();
    // The enemy is now up and to the right of the bullet, where it would bend the path at once if
    // homing were still on.
    enemy->setPosition(b->getPositionX() + 100, b->getPositionY() + 300);
    steps(5);
    EXPECT_FLOAT_EQ(b->getAngle(), angle);
    // Degrees to radians for cos and sin. Five more frames at 10 points along the frozen angle
    // must give the end position, which shows that the velocity was frozen along with the angle.
    const float a = angle * 0.017453292f;
    EXPECT_NEAR(b->getPositionX(), before.x + 5 * 10 * std::cos(a), 1e-2);
    EXPECT_NEAR(b->getPositionY(), before.y + 5 * 10 * std::sin(a), 1e-2);
}

// Losing the target to inactivity ends differently from losing it by height: the angle, 81 after
// one step, jumps the whole rest of the way to the goal of 45 and does not stay where it is. An
// enemy that becomes active again does not restart the steering.
TEST_F(BulletTest, ASpentTargetEndsTheSteeringAtItsDirection) {
    StandInEnemy* enemy = addEnemy(340, 200);
    Bullet* b = fireHoming(90, 240, 100);
    b->updateBulletTracking();
    enemy->active = false;
    b->updateBulletTracking();
    EXPECT_FALSE(b->getAiming());
    EXPECT_FLOAT_EQ(b->getAngle(), 45) << "it snaps to the last direction";
    enemy->active = true;
    b->updateBulletTracking();
    EXPECT_FLOAT_EQ(b->getAngle(), 45);
}

TEST_F(BulletTest, WithoutAnEnemyAHomingBulletTurnsToItsGoal) {
    Bullet* b = fireHoming(270, 240, 400);
    // With an empty enemy list the bullet takes over its goal in one step, here from 270 to the
    // initial 90, not a fifth of the way. Aiming stays on, so an enemy added later is still picked
    // up.
    b->updateBulletTracking();
    EXPECT_FLOAT_EQ(b->getAngle(), 90) << "the goal is straight up until homing sets it";
    EXPECT_FLOAT_EQ(b->getPicture()->getRotation(), 0);
    EXPECT_TRUE(b->getAiming());

    // An enemy that leaves the list later: the bullet keeps the last goal.
    StandInEnemy* enemy = addEnemy(340, 500);
    // The enemy is 100 to the right and 100 up, so the goal becomes 45 while the angle has only
    // come from 90 to 81. Once the enemy is off the list, the next step jumps to that stored goal.
    b->updateBulletTracking();
    const float goal = b->getTargetAngle();
    lists().enemyItems()->eraseObject(enemy);
    b->updateBulletTracking();
    EXPECT_FLOAT_EQ(b->getAngle(), goal);
}

TEST_F(BulletTest, WithoutTheUnitListsHomingDoesNothing) {
    Bullet* b = fireHoming(270, 240, 400);
    // Homing needs the lists to find a target. When they are gone it must leave angle and picture
    // as they are, and the update that calls it must still finish.
    lists().release();
    b->updateBulletTracking();
    EXPECT_FLOAT_EQ(b->getAngle(), 270);
    EXPECT_FLOAT_EQ(b->getPicture()->getRotation(), -180);
    b->update(1.0f / 60);  // the flight step goes on
    EXPECT_TRUE(b->isActive());
}

TEST_F(BulletTest, AnEnemyOffScreenFreezesTheHoming) {
    // The target point becomes (0, 0), below the bullet.
    addEnemy(300, 900);
    // Starting at 80 and not at 90 matters: the initial goal is 90, so a bullet that turned to its
    // goal instead of freezing would be noticed.
    Bullet* b = fireHoming(80, 240, 400);
    b->updateBulletTracking();
    EXPECT_FALSE(b->getAiming());
    EXPECT_FLOAT_EQ(b->getAngle(), 80);
}

TEST_F(BulletTest, OnThePlaneSelectionScreenBulletsHomeAboveTheScreen) {
    addEnemy(10, 500);  // ignored there
    s2d::Layer* select = s2d::Layer::create();
    // The tag of this layer is what tells homing that it is on the selection screen, so the bullet
    // is built by hand and added here instead of to the battle layer.
    scene_->addChild(select, 0, Bullet::kSelectLayerTag);
    Bullet* b = Bullet::create(0, 0, homingType(), 90, 0, 400, s2d::Sprite::create());
    select->addChild(b, 800, 701);
    b->setIsStartTrack(true);
    b->updateBulletTracking();
    // Target (240, 1200): atan(800 / 240) = 73.3 degrees.
    EXPECT_FLOAT_EQ(b->getTargetAngle(), 73);
    // One step adds a fifth of 73 - 90, so the angle becomes 90 - 3.4 = 86.6. The listed enemy at
    // (10, 500) would have given a goal of 84 instead.
    EXPECT_NEAR(b->getAngle(), 90 - 17.0f / 5, 1e-4);
}

TEST_F(BulletTest, HomingWithoutAPictureIsAMistake) {
    addEnemy(340, 200);
    Bullet* b = Bullet::create(0, 0, homingType(), 90, 240, 100, nullptr);
    layer_->addChild(b, 800, 701);
    b->setIsStartTrack(true);
    // Flight gets along without a picture, but homing has to turn it. The missing picture raises
    // an assertion, and the step ends before the angle is changed.
    b->updateBulletTracking();
    EXPECT_TRUE(asserted("updateBulletTracking"));
    EXPECT_FLOAT_EQ(b->getAngle(), 90);
}

TEST_F(BulletTest, AnOnScreenTargetGetsTheLockOnMarksOnce) {
    // The order of these two calls decides the outcome: the first enemy in the list is the one
    // that is targeted and marked.
    StandInEnemy* enemy = addEnemy(340, 200);
    StandInEnemy* second = addEnemy(100, 300);
    Bullet* a = fireHoming(90, 240, 100);
    Bullet* b = fireHoming(90, 200, 100);
    a->updateBulletTracking();
    // The second bullet finds the marks already on the enemy and must not add another pair.
    b->updateBulletTracking();
    auto* mark = dynamic_cast<s2d::Sprite*>(enemy->getChildByTag(Bullet::kTrackMarkTag));
    auto* ring = dynamic_cast<s2d::Sprite*>(enemy->getChildByTag(Bullet::kTrackRingTag));
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(enemy->getChildrenCount(), 2u) << "two homing bullets, one set of marks";
    EXPECT_EQ(second->getChildrenCount(), 0u) << "only the first enemy is targeted";
    EXPECT_EQ(mark->getFileName(), "ui/images/pic_suoding_rang.png");
    EXPECT_EQ(ring->getFileName(), "ui/images/pic_suoding_ring.png");
    EXPECT_EQ(mark->getZOrder(), 11);
    EXPECT_EQ(ring->getZOrder(), 11);
    EXPECT_EQ(mark->getPosition(), s2d::Vec2(0, 0));
    EXPECT_EQ(ring->getPosition(), s2d::Vec2(0, 0));

    // Freezing both bullets leaves the marks to their own actions; otherwise the homing step of a
    // later frame would put them back as soon as they are removed.
    a->setMoveEnable(false);  // no more homing steps: the marks are not rebuilt
    b->setMoveEnable(false);
    // An even shrink from 3 to 0.9 over 30 steps loses 0.07 a step, so the scale is about 2.93
    // after the first.
    steps(1);
    EXPECT_GT(mark->getScale(), 2.8f) << "scaled by 3 at once, then shrinking";
    steps(29);  // 0.5 s
    EXPECT_NEAR(mark->getScale(), 0.9, 1e-4);
    EXPECT_NEAR(mark->getRotation(), 90, 1e-2) << "+360 every 2 s";
    EXPECT_NEAR(ring->getRotation(), -90, 1e-2) << "-360 every 2 s";
    // This makes 59 steps since the marks were added, the last frame before their second is up.
    steps(29);
    EXPECT_NE(enemy->getChildByTag(Bullet::kTrackMarkTag), nullptr);
    steps(1);  // 1 s: the mark removes both from the first enemy
    EXPECT_EQ(enemy->getChildByTag(Bullet::kTrackMarkTag), nullptr);
    EXPECT_EQ(enemy->getChildByTag(Bullet::kTrackRingTag), nullptr);

    a->setMoveEnable(true);  // homing again: rebuilt at the next step
    steps(1);
    EXPECT_NE(enemy->getChildByTag(Bullet::kTrackMarkTag), nullptr);
    EXPECT_NE(enemy->getChildByTag(Bullet::kTrackRingTag), nullptr);
}

TEST_F(BulletTest, NoMarksOnATargetOffScreen) {
    // One point above the 800 high screen: the smallest whole step past the edge already counts as
    // off screen.
    StandInEnemy* enemy = addEnemy(300, 801);
    Bullet* b = fireHoming(90, 240, 100);
    b->updateBulletTracking();
    EXPECT_EQ(enemy->getChildrenCount(), 0u);
}

TEST_F(BulletTest, TheMarksGoFromWhicheverEnemyIsFirstWhenTheirSecondIsUp) {
    StandInEnemy* first = addEnemy(340, 200);
    StandInEnemy* next = addEnemy(100, 300);
    Bullet* b = fireHoming(90, 240, 100);
    b->updateBulletTracking();
    // The timer that removes the marks runs on the enemy's mark, so it goes on after the bullet
    // has left.
    b->destroy();  // the marks outlive the bullet that made them
    lists().enemyItems()->eraseObject(first);
    // A mark of its own on the enemy that has moved up to first place gives the removal something
    // to take away. The timer of the old mark looks up the first enemy when it fires, not the
    // enemy it hangs on.
    next->addChild(s2d::Sprite::create(), 11, Bullet::kTrackMarkTag);
    steps(60);
    EXPECT_EQ(next->getChildByTag(Bullet::kTrackMarkTag), nullptr);
    EXPECT_NE(first->getChildByTag(Bullet::kTrackMarkTag), nullptr)
        << "no longer first: its marks stay";
    EXPECT_NE(first->getChildByTag(Bullet::kTrackRingTag), nullptr);

    lists().enemyItems()->clear();
    // Removal may be called when there is no first enemy and even when the lists are gone; neither
    // case may raise an assertion.
    Bullet::removeTrackMark();  // nobody first: nothing to do
    lists().release();
    Bullet::removeTrackMark();
    EXPECT_TRUE(s2d::assertionMessages().empty());
}

TEST_F(BulletTest, DestroyLeavesTheListsAndTheLayer) {
    Bullet* b = fire(plainType(2), 90, 240, 400);
    // Listing the bullet in both lists shows that destroy() takes it out of each, whichever side
    // it was fired for.
    lists().enemyBullets()->pushBack(b);
    // These references keep bullet and picture readable after destroy() has let go of them.
    s2d::RefPtr<Bullet> keep(b);
    s2d::RefPtr<s2d::Sprite> picture(b->getPicture());
    b->destroy();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_EQ(b->getPicture(), nullptr);
    EXPECT_FALSE(lists().playBullets()->contains(b));
    EXPECT_FALSE(lists().enemyBullets()->contains(b));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);

    Bullet* shown = fire(plainType(2), 90, 240, 400);
    lists().enemyBullets()->pushBack(shown);
    s2d::RefPtr<Bullet> keepShown(shown);
    // setDisappear() takes the bullet off the layer and out of "play_bullet" but leaves the enemy
    // list alone, so a bullet listed there needs destroy() to be dropped completely.
    shown->setDisappear();
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_FALSE(lists().playBullets()->contains(shown));
    EXPECT_TRUE(lists().enemyBullets()->contains(shown)) << "setDisappear leaves it there";
}

TEST_F(BulletTest, DestroyReleasesABulletNobodyElseHolds) {
    // The list and the layer hold the only references: destroy must not touch a freed bullet
    // (the sanitizer build checks).
    Bullet* b = fire(plainType(2), 90, 240, 400);
    steps(1);  // the autorelease reference is gone
    // One reference is from the list and one from the layer. With a third still pending, destroy()
    // would not release the bullet and the test would prove nothing.
    ASSERT_EQ(b->getReferenceCount(), 2u);
    // From here on the pointer dangles, so the checks look at the layer and the list and not at
    // the bullet.
    b->destroy();
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
    EXPECT_TRUE(lists().playBullets()->empty());
}

TEST_F(BulletTest, BulletsLiveInTheirSlabAndGiveTheirPlaceBackWhenReleased) {
    const s2d::Slab& slab = Bullet::slab();
    // Counting from the current number keeps the test independent of bullets that are alive
    // already.
    const std::size_t before = slab.liveBlocks();
    Bullet* b = fire(plainType(2), 90, 240, 400);
    EXPECT_EQ(slab.liveBlocks(), before + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % s2d::Slab::kLine, 0u);
    // When pooling is switched off, the slab owns no block but still counts the live ones, so this
    // check follows the switch while the counting checks hold either way.
    EXPECT_EQ(slab.owns(b), s2d::Slab::kPooled);
    // The step drops the autorelease reference; without it the block would not yet be free when
    // destroy() returns.
    steps(1);
    // Kept as a bare address, since after the release it is just compared and not read through.
    const void* place = b;
    b->destroy();  // the last references go: the block returns
    EXPECT_EQ(slab.liveBlocks(), before);
    Bullet* next = fire(plainType(2), 90, 240, 400);
    if (s2d::Slab::kPooled) {
        EXPECT_EQ(static_cast<const void*>(next), place);
    }
    // A bullet built in a reused block must start afresh, with nothing left of the destroyed one's
    // inactive state or position.
    EXPECT_TRUE(next->isActive());
    EXPECT_EQ(next->getPosition(), s2d::Vec2(240, 400));
}

TEST_F(BulletTest, PauseStopsFlightSpinAndTrail) {
    // 0.1 s is 6 steps, well within the 30 that pass during the pause. A delay that kept running
    // would have set the homing flag by then.
    BulletType t = homingType(5, 0.1f);
    t.b_rotation = 1;
    t.b_rotation_time = 1.0f;
    t.b_particle = 1;
    t.b_particle_name = "particle/baozout.plist";
    Bullet* b = fire(t, 90, 240, 100);
    b->pause();
    steps(30);
    EXPECT_EQ(b->getPosition(), s2d::Vec2(240, 100));
    EXPECT_FLOAT_EQ(b->getRotation(), 0);
    EXPECT_FALSE(b->getIsStartTrack()) << "the delayed start waits too";
    EXPECT_FALSE(b->isVisible());
    // The pause has to reach the children as well, because the trail and the picture are nodes of
    // their own.
    for (s2d::Node* child : b->getChildren()) EXPECT_TRUE(child->isSchedulerAndActionsPaused());

    b->resume();
    // Six steps after the pause give 100 + 6 * 5 = 130 in height and a tenth of a turn, 36
    // degrees. Homing starts in this time too, but without an enemy its goal is 90, the angle the
    // bullet already has, so the path stays straight.
    steps(6);
    EXPECT_NEAR(b->getPositionY(), 130, 1e-3);
    EXPECT_NEAR(b->getRotation(), 36, 1e-2);
    EXPECT_TRUE(b->getIsStartTrack());
    EXPECT_TRUE(b->isVisible());
    for (s2d::Node* child : b->getChildren()) EXPECT_FALSE(child->isSchedulerAndActionsPaused());
}

}  // namespace
