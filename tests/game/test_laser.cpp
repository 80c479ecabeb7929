// Lasers: the names of a graphic, set-up, the per-frame length and head, reaching enemies
// (above, level, below, beside the centre line, spent, several in list order), going back to
// full length, pausing and removal.
#include <cmath>

#include "game/sprites/Laser.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/ParticleSystem.h"
#include "test_units_fixture.h"

namespace {

class LaserTest : public UnitsTest {
protected:
    // A plane stand-in at `plane` with one laser of graphic 0 at `offset` on it.
    Laser* addLaser(const s2d::Vec2& plane = {240, 100}, const s2d::Vec2& offset = {0, 0},
                    float widthScale = 1.0f) {
        // The offset goes into the laser's info and is also set as the node's position, so the two
        // agree. Tag 350 lets a test find the laser through the plane.
        plane_ = s2d::Node::create();
        plane_->setPosition(plane);
        layer_->addChild(plane_, 12, 900);
        Laser* laser = Laser::create(Laser_Info::forGraphic(0, widthScale, offset));
        laser->setPosition(offset);
        plane_->addChild(laser, 0, 350);
        return laser;
    }
    // The beam animation's height in points (the unit of a beam's length).
    static float unitHeight(Laser* laser) { return laser->getCurrentSize().height; }

    s2d::Node* plane_ = nullptr;
};

TEST_F(LaserTest, AGraphicNamesItsFourFiles) {
    struct Case {
        int graphic;
        const char *armature, *texture, *plist, *animation;
    } cases[] = {
        {0, "shandian_00", "sprites/bullets/shandian_000.png", "sprites/bullets/shandian_000.plist",
         "sprites/bullets/shandian_00.ExportJson"},
        {2, "shandian_02", "sprites/bullets/shandian_020.png", "sprites/bullets/shandian_020.plist",
         "sprites/bullets/shandian_02.ExportJson"},
    };
    // A graphic's number n gives the name "shandian_0n". The texture and the plist carry one more
    // 0 than the armature and the animation: for 2 they are shandian_020 against shandian_02.
    for (const Case& c : cases) {
        Laser_Info info = Laser_Info::forGraphic(c.graphic, 0.6f, s2d::Vec2(-20, 5));
        EXPECT_EQ(info.armatureName, c.armature);
        EXPECT_EQ(info.textureFile, c.texture);
        EXPECT_EQ(info.plistFile, c.plist);
        EXPECT_EQ(info.animationFile, c.animation);
        EXPECT_FLOAT_EQ(info.widthScale, 0.6f);
        EXPECT_EQ(info.position, s2d::Vec2(-20, 5));
    }
}

TEST_F(LaserTest, SetUpStandsAFullLengthBeamWithItsHeadAtTheTip) {
    for (int graphic = 0; graphic < 3; ++graphic) {
        // The laser is on no layer and no frame runs, so everything checked below has to be in
        // place when create() returns.
        Laser* laser = Laser::create(Laser_Info::forGraphic(graphic, 0.5f, s2d::Vec2()));
        ASSERT_NE(laser, nullptr) << graphic;
        s2d::Armature* beam = laser->getArmatureLaser();
        ASSERT_NE(beam, nullptr) << graphic;
        EXPECT_EQ(laser->getChildByTag(Laser::kArmatureTag), beam);
        EXPECT_EQ(beam->getZOrder(), 1);
        // Anchored at the middle of its lower edge, the beam grows upwards only when its vertical
        // scale rises, and its foot stays on the laser's position.
        EXPECT_EQ(beam->getAnchorPoint(), s2d::Vec2(0.5f, 0.0f));
        EXPECT_EQ(beam->getPosition(), s2d::Vec2(0, 0));
        EXPECT_TRUE(beam->getAnimation()->isPlaying());
        EXPECT_FLOAT_EQ(beam->getScaleX(), 0.5f);
        // The width scale passed in affects x only; the vertical scale starts at 3.5 whatever the
        // width.
        EXPECT_FLOAT_EQ(beam->getScaleY(), 3.5f);

        const s2d::Size size = beam->getContentSize();
        ASSERT_GT(size.height, 0) << graphic;
        EXPECT_EQ(laser->getArmatureLaserSize(), size);
        EXPECT_EQ(laser->getOriginSize(), size);
        EXPECT_EQ(laser->getCurrentSize(), size);
        // The stored rectangle sizes are unscaled. collideRect() applies the scale rates when it
        // is asked.
        EXPECT_FLOAT_EQ(laser->getCollideRectWidth(), size.width / 3);
        EXPECT_FLOAT_EQ(laser->getCollideRectHeight(), size.height);
        EXPECT_FLOAT_EQ(laser->getScaleRateX(), 0.5f);
        EXPECT_FLOAT_EQ(laser->getScaleRateY(), 3.5f);
        EXPECT_EQ(laser->getLaserInfo().armatureName,
                  Laser_Info::forGraphic(graphic, 0, {}).armatureName);

        auto* head = dynamic_cast<s2d::ParticleSystem*>(laser->getChildByTag(Laser::kHeadTag));
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->getZOrder(), 800);
        EXPECT_EQ(head->getFileName(), "particle/baozout.plist");
        EXPECT_FLOAT_EQ(head->getEmissionRate(), 250);
        EXPECT_FLOAT_EQ(head->getScale(), 0.5f);
        EXPECT_TRUE(head->isAutoRemoveOnFinish());
        // Set-up cuts the tip's height to a whole number, while the per-frame step places the head
        // at the exact height. With a height of 101 that would be 353 here and 353.5 a frame
        // later.
        EXPECT_FLOAT_EQ(head->getPositionY(), std::trunc(size.height * 3.5f));
        EXPECT_TRUE(laser->isActive());
    }
}

TEST_F(LaserTest, TheCollisionRectangleIsAThirdOfTheBeamWideAndAsLongAsTheBeam) {
    Laser* laser = addLaser({240, 100}, {30, 0}, 0.8f);
    // Fixed sizes replace those of the artwork so that the rounding can be checked with known
    // numbers.
    laser->setCollideRectWidth(61);
    laser->setCollideRectHeight(100);
    laser->setScaleRateY(2.05f);
    // w = trunc(61 x 0.8) = 48, h = trunc(205.0) = 205, x = 30 - 24.
    EXPECT_EQ(laser->collideRect(), s2d::Rect(6, 0, 48, 205));
    // 60 x 0.75 = 45, half of it in whole numbers is 22, and 30 - 22 gives x = 8. The height stays
    // at 205 because only the width has changed.
    laser->setCollideRectWidth(60);
    laser->setScaleRateX(0.75f);  // 45: an odd width halves downwards
    EXPECT_EQ(laser->collideRect(), s2d::Rect(8, 0, 45, 205));
}

TEST_F(LaserTest, EachFrameTheHeadFollowsTheTip) {
    Laser* laser = addLaser();
    const float h = unitHeight(laser);
    steps(1);
    s2d::Node* head = laser->getChildByTag(Laser::kHeadTag);
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->getPositionY(), h * 3.5f, 1e-3) << "full length: 3.5 animation heights";
    // The rectangle is cut to whole points although the head is not, so the two can differ by a
    // fraction of a point.
    EXPECT_FLOAT_EQ(laser->collideRect().size.height, std::trunc(h * 3.5f));

    laser->setScaleRateY(2.0f);
    // The new rate reaches the beam and the head only through this frame; setting it does not move
    // them.
    steps(1);
    EXPECT_FLOAT_EQ(laser->getArmatureLaser()->getScaleY(), 2.0f);
    EXPECT_NEAR(head->getPositionY(), h * 2.0f, 1e-3);

    head->removeFromParent();  // a head that has gone is replaced at the next frame
    steps(1);
    s2d::Node* again = laser->getChildByTag(Laser::kHeadTag);
    ASSERT_NE(again, nullptr);
    // A replacement head is placed as at set-up, at the truncated height, in the frame that
    // creates it.
    EXPECT_NEAR(again->getPositionY(), std::trunc(h * 2.0f), 1e-3);
}

TEST_F(LaserTest, AnEnemyAboveInsideTheBeamShortensIt) {
    Laser* laser = addLaser({240, 100});
    const float h = unitHeight(laser);
    // Width and tip are read while the beam has its full length, since a reached enemy shortens
    // the rectangle they come from.
    const float width = laser->collideRect().size.width;  // the test rectangle's width
    const float tip = laser->collideRect().size.height;   // trunc(3.5 h)
    // An enemy's position is the middle of its box, so a 40 wide box at -20 ends exactly on the
    // centre line. The tested strip runs from that line to the right by the full width; it is not
    // centred on the line. That is why the right-hand limit is width + 20.
    struct Case {
        float dx, dy;  // the enemy's position from the plane
        int blockW;
        bool reached;
    } cases[] = {
        {0, 2 * h, 40, true},  // on the centre line, two heights up
        {0, 0.5f * h, 40, true},
        {0, tip, 40, true},              // at the very tip (touching counts)
        {0, tip + 1, 40, false},         // beyond the tip
        {0, 0, 40, false},               // level with the plane
        {0, -10, 40, false},             // below the plane
        {-21, 2 * h, 40, false},         // left: its box ends 1 short of the centre line
        {-20, 2 * h, 40, true},          // left: its box touches the centre line
        {width + 20, 2 * h, 40, true},   // right: its box reaches back into the test width
        {width + 21, 2 * h, 40, false},  // right of the test width
    };
    for (const Case& c : cases) {
        // Without this, the beam would keep the length of the case before: after the enemy at 0.5
        // h, the one at the tip would be out of reach.
        laser->setScaleRateY(3.5f);
        StandInEnemy* e = StandInEnemy::create(240 + c.dx, 100 + c.dy, c.blockW, 40);
        EXPECT_EQ(laser->reachEnemy(s2d::Vec2(240, 100), e), c.reached) << c.dx << ", " << c.dy;
        // The new rate is the enemy's distance from the plane divided by the animation's height,
        // so an enemy 2 h up gives 2.0 and the beam ends at its middle. An enemy that is not
        // reached leaves the rate alone.
        if (c.reached)
            EXPECT_NEAR(laser->getScaleRateY(), c.dy / h, 1e-5) << c.dx << ", " << c.dy;
        else
            EXPECT_FLOAT_EQ(laser->getScaleRateY(), 3.5f) << c.dx << ", " << c.dy;
    }
}

TEST_F(LaserTest, ALaserBesideThePlaneTestsFromItsOwnLine) {
    Laser* laser = addLaser({240, 100}, {50, 10});
    const float h = unitHeight(laser);
    // The enemy at 245 has its box between 3 and 7 points right of the plane's line. A width above
    // 7 ensures that a test from the plane's line would reach it, so the refusal below really
    // shows which line is used.
    ASSERT_GT(laser->collideRect().size.width, 7);
    StandInEnemy* onLine = StandInEnemy::create(290, 100 + h, 4, 4);
    StandInEnemy* planeLine = StandInEnemy::create(245, 100 + h, 4, 4);  // box 243 ... 247
    EXPECT_FALSE(laser->reachEnemy(s2d::Vec2(240, 100), planeLine))
        << "left of this beam's own line, though within the width from the plane's";
    EXPECT_TRUE(laser->reachEnemy(s2d::Vec2(240, 100), onLine));
    // The laser sits 10 points above the plane. Measured from there the rate would be (h - 10) /
    // h, not 1.
    EXPECT_NEAR(laser->getScaleRateY(), 1.0f, 1e-5) << "measured from the plane, not the laser";
}

TEST_F(LaserTest, AimingAcrossTheEnemyListAndBackToFullLength) {
    Laser* laser = addLaser({240, 100});
    // A second graphic has its own animation height, so the same enemy can give it a different
    // rate.
    Laser* other = Laser::create(Laser_Info::forGraphic(1, 1.0f, s2d::Vec2(0, 0)));
    plane_->addChild(other, 0, 400);
    const float h = unitHeight(laser);
    const std::vector<Laser*> lasers = {laser, other};
    const s2d::Vec2 plane(240, 100);

    StandInEnemy* far = addEnemy(240, 100 + 2 * h);
    EXPECT_TRUE(Laser::aimAtEnemies(lasers, plane, lists().enemyItems()));
    EXPECT_NEAR(laser->getScaleRateY(), 2.0f, 1e-5) << "at once, in one frame";
    EXPECT_NEAR(other->getScaleRateY(), 2.0f * h / unitHeight(other), 1e-5);

    // A nearer enemy later in the list overrides the length; one that is no longer inside the
    // shortened beam is not reached.
    StandInEnemy* near = addEnemy(240, 100 + h);
    laser->setScaleRateY(3.5f);
    // The list holds far, then near: far cuts the beam to 2 heights, near still lies inside and
    // cuts it to 1.
    EXPECT_TRUE(Laser::aimAtEnemies({laser}, plane, lists().enemyItems()));
    EXPECT_NEAR(laser->getScaleRateY(), 1.0f, 1e-5);
    lists().enemyItems()->clear();
    lists().enemyItems()->pushBack(near);
    lists().enemyItems()->pushBack(far);
    laser->setScaleRateY(3.5f);
    // In the opposite order near cuts the beam to 1 height first, and far at 2 heights is then
    // beyond the tip. Both orders end at the same length.
    EXPECT_TRUE(Laser::aimAtEnemies({laser}, plane, lists().enemyItems()));
    EXPECT_NEAR(laser->getScaleRateY(), 1.0f, 1e-5);

    // A spent enemy in reach puts the beam back to full length.
    far->active = false;
    lists().enemyItems()->clear();
    lists().enemyItems()->pushBack(near);
    lists().enemyItems()->pushBack(far);
    // The places are swapped: near cuts the beam to 3 heights, then the spent enemy at 1 height,
    // still in reach, sets it back to 3.5. The call returns true all the same, because enemies
    // were reached.
    near->setPosition(240, 100 + 3 * h);
    far->setPosition(240, 100 + h);
    EXPECT_TRUE(Laser::aimAtEnemies({laser}, plane, lists().enemyItems()));
    EXPECT_FLOAT_EQ(laser->getScaleRateY(), 3.5f);

    // Nothing in reach (or no list at all): every beam back to full length.
    laser->setScaleRateY(1.0f);
    other->setScaleRateY(1.0f);
    // Both enemies now stand below the plane at y = 100, where a beam reaches nothing.
    near->setPosition(240, 50);
    far->setPosition(240, 50);
    EXPECT_FALSE(Laser::aimAtEnemies(lasers, plane, lists().enemyItems()));
    EXPECT_FLOAT_EQ(laser->getScaleRateY(), 3.5f);
    EXPECT_FLOAT_EQ(other->getScaleRateY(), 3.5f);
    // Shortened again, so that the full length after the call must come from the call with no
    // list.
    laser->setScaleRateY(1.0f);
    EXPECT_FALSE(Laser::aimAtEnemies(lasers, plane, nullptr));
    EXPECT_FLOAT_EQ(laser->getScaleRateY(), 3.5f);
}

TEST_F(LaserTest, AShortenedBeamGrowsBackWhenTheEnemyIsGone) {
    Laser* laser = addLaser({240, 100});
    const float h = unitHeight(laser);
    StandInEnemy* e = addEnemy(240, 100 + 2 * h);
    Laser::aimAtEnemies({laser}, plane_->getPosition(), lists().enemyItems());
    steps(1);
    EXPECT_NEAR(laser->getChildByTag(Laser::kHeadTag)->getPositionY(), 2 * h, 1e-3);
    lists().enemyItems()->eraseObject(e);
    // Removing the enemy does not lengthen the beam by itself. The next aiming call, which finds
    // nothing, restores the rate, and the frame after it moves the head.
    Laser::aimAtEnemies({laser}, plane_->getPosition(), lists().enemyItems());
    steps(1);
    EXPECT_FLOAT_EQ(laser->getScaleRateY(), 3.5f);
    EXPECT_NEAR(laser->getChildByTag(Laser::kHeadTag)->getPositionY(), 3.5f * h, 1e-3);
}

TEST_F(LaserTest, WithoutItsAnimationALaserHasNoLengthToChange) {
    // Graphic 9 has no animation to load. Creation still succeeds, but without an armature, so
    // every size taken from it is zero.
    Laser_Info info = Laser_Info::forGraphic(9, 1.0f, s2d::Vec2());
    Laser* laser = Laser::create(info);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->getArmatureLaser(), nullptr);
    EXPECT_EQ(laser->getArmatureLaserSize(), s2d::Size(0, 0));
    layer_->addChild(laser);
    StandInEnemy* e = StandInEnemy::create(0, 50, 40, 40);
    // With the height left at zero, the enemy 50 points up could not be reached and the division
    // would not come into play. Now the reach is 100 x 3.5 = 350. The width is still zero, but the
    // enemy's box spans the centre line.
    laser->setCollideRectHeight(100);  // even with a rectangle to reach with
    EXPECT_TRUE(laser->reachEnemy(s2d::Vec2(0, 0), e));
    EXPECT_FLOAT_EQ(laser->getScaleRateY(), 3.5f) << "no division by a zero height";
    steps(2);
    // The height of 100 set above does not survive the frames: the rectangle is back to the zero
    // height of the missing animation.
    EXPECT_EQ(laser->collideRect().size.height, 0);
}

TEST_F(LaserTest, PauseHoldsTheBeamAndItsHead) {
    Laser* laser = addLaser();
    steps(1);
    laser->pause();
    s2d::Armature* beam = laser->getArmatureLaser();
    const float frame = beam->getAnimation()->getCurrentFrame();
    // The rate is changed during the pause, so a per-frame step that still ran would show at once
    // as a shorter beam.
    laser->setScaleRateY(1.0f);
    steps(5);
    EXPECT_FLOAT_EQ(beam->getScaleY(), 3.5f) << "the per-frame step waits";
    EXPECT_FLOAT_EQ(beam->getAnimation()->getCurrentFrame(), frame);
    // The beam and the head are nodes of their own, so the pause has to be passed on to each
    // child.
    for (s2d::Node* child : laser->getChildren()) EXPECT_TRUE(child->isSchedulerAndActionsPaused());
    laser->resume();
    steps(1);
    // The rate set during the pause is not lost; the first frame after resume() applies it.
    EXPECT_FLOAT_EQ(beam->getScaleY(), 1.0f);
    EXPECT_NE(beam->getAnimation()->getCurrentFrame(), frame);
}

TEST_F(LaserTest, HurtChangesNothingAndDestroyLeavesThePlane) {
    Laser* laser = addLaser();
    const s2d::Rect before = laser->collideRect();
    // A laser takes no damage, however large the amount: it stays active and its rectangle keeps
    // its size.
    laser->hurt(1000);
    EXPECT_TRUE(laser->isActive());
    EXPECT_EQ(laser->collideRect(), before);
    laser->destroy();
    // The check goes through the plane and the tag because the laser may no longer exist once its
    // parent has let go of it.
    EXPECT_EQ(plane_->getChildByTag(350), nullptr);
}

}  // namespace
