// The boss health bar: the two-layer arithmetic, the hidden build and its slide, the reset at
// the boss's death.
#include <gtest/gtest.h>

#include "game/gameplay/BossBar.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"
#include "test_config_fixture.h"

namespace {

// Each layer stands for half of the hit points, the half being hpMax / 2 in whole numbers. Above
// half only the upper layer moves: 700 of 1000 gives (700 - 500) / 500 = 40 %. Below half the
// upper is 0 and the lower takes over: 300 / 500 = 60 %. With hpMax 1 the half is 0, and both
// layers must come out as 0.
TEST(BossBar, PercentagesForHitPoints) {
    const struct {
        int hp, hpMax;
        float lowerBefore;
        float upper, lower;
    } cases[] = {
        {1000, 1000, 100, 100, 100}, {700, 1000, 100, 40, 100}, {500, 1000, 100, 0, 100},
        {499, 1000, 100, 0, 99.8f},  {300, 1000, 100, 0, 60},   {0, 1000, 100, 0, 0},
        {-5, 1000, 100, 0, -1},     // below 0 the bar clamps what it is given
        {700, 1000, 60, 40, 60},    // above half the lower bar keeps what it had
        {600, 1001, 100, 20, 100},  // half is the integer quotient 500
        {1, 1, 100, 0, 0},          // no halves to show
    };
    for (const auto& c : cases) {
        // The upper value starts at -1, which no row expects, so a call that fails to write it
        // shows up. The lower value goes in as well as out, because above half it must come back
        // unchanged.
        float upper = -1, lower = c.lowerBefore;
        BossBar::percentagesFor(c.hp, c.hpMax, upper, lower);
        EXPECT_FLOAT_EQ(upper, c.upper) << c.hp << "/" << c.hpMax;
        EXPECT_FLOAT_EQ(lower, c.lower) << c.hp << "/" << c.hpMax;
    }
}

class BossBarNodes : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene = s2d::Scene::create();
        s2d::Director::getInstance()->runWithScene(scene);
        // This frame runs before the bar is built, so it takes nothing from the slide timed below.
        s2d::Director::getInstance()->step();
        bar.build(scene);
    }
    void stepSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame at 60 per second: 3.5 s becomes 210 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            s2d::Director::getInstance()->step();
    }
    s2d::Scene* scene = nullptr;
    BossBar bar;
};

TEST_F(BossBarNodes, BuiltHiddenFullAndSlidingIntoPlace) {
    ASSERT_NE(bar.getBack(), nullptr);
    ASSERT_NE(bar.getLower(), nullptr);
    ASSERT_NE(bar.getUpper(), nullptr);
    EXPECT_EQ(bar.getBack()->getZOrder(), 4998);
    EXPECT_EQ(bar.getLower()->getZOrder(), 4999);
    EXPECT_EQ(bar.getUpper()->getZOrder(), 4999);
    // The upper bar is drawn above the lower one: it came later at the same z.
    const auto& kids = scene->getChildren();
    EXPECT_LT(std::find(kids.begin(), kids.end(), bar.getLower()),
              std::find(kids.begin(), kids.end(), bar.getUpper()));
    for (s2d::Node* n :
         {static_cast<s2d::Node*>(bar.getBack()), static_cast<s2d::Node*>(bar.getLower()),
          static_cast<s2d::Node*>(bar.getUpper())}) {
        EXPECT_FALSE(n->isVisible());
        EXPECT_EQ(n->getPosition(), s2d::Vec2(242, 900));
        EXPECT_EQ(n->getAnchorPoint(), s2d::Vec2(0.5f, 0));
    }
    EXPECT_EQ(bar.getLower()->getType(), s2d::ProgressType::Bar);
    EXPECT_EQ(bar.getLower()->getMidpoint(), s2d::Vec2(0, 0));
    EXPECT_EQ(bar.getLower()->getBarChangeRate(), s2d::Vec2(1, 0));
    EXPECT_FLOAT_EQ(bar.getUpper()->getPercentage(), 100);

    stepSeconds(3);
    // Half of the 165 points from 900 down to 735. At that pace a frame moves about 0.46 points,
    // so the tolerance allows for one frame.
    EXPECT_NEAR(bar.getBack()->getPositionY(), 900 - 82.5f, 0.5f);
    // Brings the total to 6.5 s, by which time the slide must have ended.
    stepSeconds(3.5f);
    for (s2d::Node* n :
         {static_cast<s2d::Node*>(bar.getBack()), static_cast<s2d::Node*>(bar.getLower()),
          static_cast<s2d::Node*>(bar.getUpper())}) {
        EXPECT_NEAR(n->getPositionY(), 735, 0.01f);
        EXPECT_FALSE(n->isVisible()) << "the slide happens while hidden";
    }
}

TEST_F(BossBarNodes, UpdatesShowAndResetAtDeath) {
    bar.show();
    EXPECT_TRUE(bar.getBack()->isVisible());
    EXPECT_TRUE(bar.getUpper()->isVisible());
    bar.update(700, 1000);
    EXPECT_FLOAT_EQ(bar.getUpper()->getPercentage(), 40);
    EXPECT_FLOAT_EQ(bar.getLower()->getPercentage(), 100);
    // Crossing half must empty the upper layer as well as lower the other one, since the last
    // update left it at 40.
    bar.update(300, 1000);
    EXPECT_FLOAT_EQ(bar.getUpper()->getPercentage(), 0);
    EXPECT_FLOAT_EQ(bar.getLower()->getPercentage(), 60);
    // Both layers are below 100 and visible here, so the checks that follow can only pass if the
    // call really resets and hides them.
    bar.hideAndReset();
    EXPECT_FALSE(bar.getBack()->isVisible());
    EXPECT_FALSE(bar.getLower()->isVisible());
    EXPECT_FALSE(bar.getUpper()->isVisible());
    EXPECT_FLOAT_EQ(bar.getUpper()->getPercentage(), 100);
    EXPECT_FLOAT_EQ(bar.getLower()->getPercentage(), 100);
}

}  // namespace
