// The headless bot on a running battle layer: it dodges a bullet coming at the plane, lines up
// under an enemy (or, not hunting, keeps to the bottom centre), fetches a power-up, taps the
// lesson button and leaves the plane alone when it is off.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sprites/Property.h"
#include "game/test_battle_fixture.h"
#include "hosts/headless/Autopilot.h"

namespace {

class AutopilotOnBattle : public BattleFixture {
protected:
    // One bot decision and one frame, `frames` times.
    void fly(int frames) {
        for (int i = 0; i < frames; ++i) {
            bot.step();
            step();
        }
    }
    // An enemy bullet at `at` flying straight down at `speed` points a frame.
    Bullet* incoming(const s2d::Vec2& at, float speed) {
        BulletType type;
        type.bullet_attack = 10;
        type.bullet_block_w = 16;
        type.bullet_block_h = 16;
        type.bullet_speed = speed;
        Bullet* bullet = Bullet::create(0, 0, type, 270, at.x, at.y, s2d::Sprite::create());
        layer->addChild(bullet, GamePlayerLayer::kZBullet, GamePlayerLayer::kTagEnemyBullet);
        lists().enemyBullets()->pushBack(bullet);
        return bullet;
    }
    headless::Autopilot bot;
};

TEST_F(AutopilotOnBattle, FindsTheBattleOfTheRunningScene) {
    EXPECT_EQ(headless::Autopilot::findBattle(), layer);
}

TEST_F(AutopilotOnBattle, DodgesABulletComingStraightAtThePlane) {
    readyPlane();  // no shield charge: a touch would end the plane
    bot.setEnabled(true);
    fly(30);  // the finger is down and the plane settled
    Player* p = plane();
    ASSERT_NE(p, nullptr);
    const s2d::Vec2 start = p->getPosition();
    s2d::RefPtr<Bullet> bullet = incoming(s2d::Vec2(start.x, start.y + 300), 6);
    for (int i = 0; i < 90 && plane(); ++i) fly(1);
    ASSERT_NE(plane(), nullptr) << "the plane was hit";
    EXPECT_TRUE(plane()->isActive());
    EXPECT_LT(bullet->getPositionY(), start.y) << "the bullet went past the plane";
    EXPECT_GT(bot.stats().moves, 0);
}

TEST_F(AutopilotOnBattle, LinesUpUnderAnEnemy) {
    readyPlane();
    s2d::RefPtr<Enemy> enemy = addEnemy({100, 650}, 100000);
    bot.setEnabled(true);
    fly(120);
    ASSERT_NE(plane(), nullptr);
    EXPECT_NEAR(plane()->getPositionX(), 100, 8);
    EXPECT_LT(plane()->getPositionY(), 650 - 150) << "it keeps away below the enemy";
    EXPECT_GE(plane()->getPositionY(), headless::Autopilot::kMinY);
    EXPECT_LT(enemy->getHP(), 100000) << "and shoots it";
}

TEST_F(AutopilotOnBattle, NotHuntingItWaitsAtTheBottomCentreInsteadOfLiningUp) {
    readyPlane();
    addEnemy({100, 650}, 100000);
    bot.setHunting(false);
    bot.setEnabled(true);
    fly(120);
    ASSERT_NE(plane(), nullptr);
    EXPECT_NEAR(plane()->getPositionX(), 240, 8);
    EXPECT_NEAR(plane()->getPositionY(), headless::Autopilot::kCruiseY, 8);
}

TEST_F(AutopilotOnBattle, FetchesAPowerUpWithinReach) {
    readyPlane();
    Property* item = Property::create(0, PROPERTY_FIX);
    ASSERT_NE(item, nullptr);
    item->stopAllActions();  // it stays where it is put
    const s2d::Vec2 at = plane()->getPosition() + s2d::Vec2(120, 80);
    item->setPosition(at);
    layer->addChild(item, GamePlayerLayer::kZItem, GamePlayerLayer::kTagItem);
    s2d::RefPtr<Property> keep(item);
    bot.setEnabled(true);
    for (int i = 0; i < 120 && keep->isActive(); ++i) fly(1);
    EXPECT_FALSE(keep->isActive()) << "the item was picked up";
}

TEST_F(AutopilotOnBattle, TapsTheButtonALessonWaitsFor) {
    // The shield view is up: the bot's tap lands on the shield button, which spends a charge
    // (lesson or not). Whole lessons are taken in the stage-1 run of test_battle_stage.
    store().setInt("safe_count", 2);
    readyPlane();
    layer->setTeachStep(1);
    layer->addSafeTeachView();
    ASSERT_NE(layer->getChildByTag(GamePlayerLayer::kTagSafeTeachVeil), nullptr);
    const s2d::Vec2 at = plane()->getPosition();
    bot.setEnabled(true);
    fly(1);
    EXPECT_EQ(bot.stats().taps, 1);
    EXPECT_EQ(bot.stats().moves, 0);
    EXPECT_EQ(Config::sharedConfig()->getSafeCount(), 1);
    EXPECT_EQ(plane()->getPosition(), at);
}

TEST_F(AutopilotOnBattle, OffLeavesThePlaneAlone) {
    readyPlane();
    addEnemy({100, 650}, 100000);
    const s2d::Vec2 start = plane()->getPosition();
    fly(60);
    EXPECT_EQ(plane()->getPosition(), start);
    EXPECT_EQ(bot.stats().moves, 0);
    bot.setEnabled(true);
    fly(10);
    bot.setEnabled(false);
    const s2d::Vec2 stopped = plane()->getPosition();
    EXPECT_NE(stopped, start);
    fly(30);
    EXPECT_EQ(plane()->getPosition(), stopped) << "turning it off lifts the finger";
}

}  // namespace
