// The enemy manager on a running battle stand-in: one enemy per record from a bullet file
// read once, placing with the delay, the paths flown by the real enemies (release, stop,
// sway, curves), the failure cases and what the manager lets go of at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyManager.h"
#include "game/sprites/Enemy.h"
#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Scene.h"
#include "test_config_fixture.h"

using s2d::Vec2;

namespace {

// Only ids 0 and 2 are defined. record() fills every slot with id 2, and a test that needs a
// missing definition picks another id, such as 5.
const char* const kBullets = R"(<Bullets>
  <bullet_id_0 bullet_id="0" bullet_ani="b0.png" bullet_speed="5" bullet_style="0"/>
  <bullet_id_2 bullet_id="2" bullet_ani="b2.png" bullet_speed="9" bullet_style="1"/>
</Bullets>)";

// The defaults feed the numbers in the tests: speed is in points per second, and the box height h
// sets how far beyond the screen edge an enemy flies before its release.
EnemyParams_1 record(int type, int moveType, int speed = 200, int w = 60, int h = 60) {
    EnemyParams_1 r;
    r.enemy_type = type;
    r.enemy_hp = 10;
    r.enemy_move_type = moveType;
    r.enemy_speed = speed;
    r.enemy_block_w = w;
    r.enemy_block_h = h;
    r.enemy_score_value = 100;
    r.property_id_0 = -1;
    r.property_id_1 = -1;
    for (int& id : r.enemy_bullet_id) id = 2;
    return r;
}

// Puts a layer in a running scene, so that each Director step advances the enemies placed on it.
// Tests build their manager with make(), place enemies with loadEnemy() and let time pass with
// steps().
class EnemyManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The file must exist before make(), since the manager takes its bullet definitions from
        // it.
        writeResource("scripts/enemy_bs.d", kBullets);
        Config::sharedConfig()->getGlobalLists().recreate();
        scene_ = s2d::Scene::create();
        s2d::Director::getInstance()->runWithScene(scene_);
        layer_ = s2d::Layer::create();
        scene_->addChild(layer_);
    }
    void TearDown() override {
        // The manager removes its enemies from the enemy items when it ends, so it must go before
        // the lists are released.
        manager_.reset();
        Config::sharedConfig()->getGlobalLists().release();
        GameFixture::TearDown();
    }
    // The returned reference holds until the next make() or TearDown(), as manager_ owns the
    // object.
    EnemyManager& make(const std::vector<EnemyParams_1>& records) {
        manager_ = std::make_unique<EnemyManager>(layer_, records);
        return *manager_;
    }
    static GlobalLists::List& items() {
        return *Config::sharedConfig()->getGlobalLists().enemyItems();
    }
    // One step is 1/60 s, so steps(144) is 2.4 s and steps(90) is 1.5 s.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) s2d::Director::getInstance()->step();
    }

    // Neither pointer owns its node: the Director keeps the running scene and the scene keeps the
    // layer.
    s2d::Scene* scene_ = nullptr;
    s2d::Layer* layer_ = nullptr;
    std::unique_ptr<EnemyManager> manager_;
};

}  // namespace

// Enemies are built with the manager but stay off the layer and out of the enemy items until
// loadEnemy(). Two records of the same type, here 7, give two separate enemies.
TEST_F(EnemyManagerTest, OneHiddenFrozenEnemyPerRecordInListOrder) {
    std::vector<EnemyParams_1> records = {record(7, 0), record(3, 1), record(7, 0)};
    // The unknown id must leave a default BulletType in slot 4 rather than drop the slot, which
    // would shift the definitions behind it.
    records[1].enemy_bullet_id[4] = 5;  // not in the file
    EnemyManager& m = make(records);
    ASSERT_EQ(m.getEnemysSize(), 3);
    BulletType two;
    // Parses the same text separately to get the value expected in the slots.
    ASSERT_TRUE(BulletReader(kBullets, "test").find(2, &two));
    for (int i = 0; i < 3; ++i) {
        Enemy* e = m.getEnemyAtIndex(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getID(), records[static_cast<size_t>(i)].enemy_type);
        EXPECT_FALSE(e->isVisible());
        EXPECT_FALSE(e->getShoot());
        EXPECT_EQ(e->getParent(), nullptr);
        ASSERT_EQ(e->getBulletTypes().size(), 10u);
        EXPECT_EQ(e->getBulletTypes()[0], two);
    }
    EXPECT_EQ(m.getEnemyAtIndex(1)->getBulletTypes()[4], BulletType());
    EXPECT_EQ(m.getEnemyAtIndex(1)->getBulletTypes()[5], two) << "later slots keep their place";
    EXPECT_NE(m.getEnemyAtIndex(0), m.getEnemyAtIndex(2));
    EXPECT_EQ(m.getEnemyAtIndex(-1), nullptr);
    EXPECT_EQ(m.getEnemyAtIndex(3), nullptr);
    EXPECT_TRUE(items().empty());
}

// The file is removed before make(), and the enemy is still built, with a default BulletType in
// every slot.
TEST_F(EnemyManagerTest, WithoutABulletFileEveryDefinitionIsEmpty) {
    std::filesystem::remove(std::filesystem::path(dir_) / "scripts/enemy_bs.d");
    EnemyManager& m = make({record(1, 0)});
    ASSERT_NE(m.getEnemyAtIndex(0), nullptr);
    for (const BulletType& t : m.getEnemyAtIndex(0)->getBulletTypes()) EXPECT_EQ(t, BulletType());
}

TEST_F(EnemyManagerTest, PlacingShowsTheEnemyOnTheLayerAndInTheItems) {
    EnemyManager& m = make({record(1, 24), record(2, 24)});
    // With two records the valid indexes are 0 and 1, so -1 and 5 must place nothing.
    m.loadEnemy(-1, 10, 10, 0, 0);
    m.loadEnemy(5, 10, 10, 0, 0);
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(layer_->getChildrenCount(), 0u);

    // Index 1 is placed while 0 still waits, so placing need not follow the record order. The 0.5
    // s delay holds back only the movement: the enemy is visible and listed at once.
    m.loadEnemy(1, -37, 950, 0, 0.5f);
    Enemy* e = m.getEnemyAtIndex(1);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->getPosition(), Vec2(-37, 950));
    EXPECT_EQ(e->getParent(), layer_);
    EXPECT_EQ(e->getTag(), 800);
    EXPECT_EQ(e->getZOrder(), 10);
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0], e);
    EXPECT_EQ(m.getLastBornX(), -37);
    EXPECT_EQ(m.getLastBornY(), 950);
    EXPECT_FALSE(e->getShoot()) << "placing does not switch shooting on";
    EXPECT_FALSE(e->isSchedulerAndActionsPaused()) << "but the enemy flies";

    // The second call is reported through an assertion message and changes neither the position
    // nor the list.
    m.loadEnemy(1, 0, 0, 0, 0);
    EXPECT_FALSE(s2d::assertionMessages().empty()) << "placing twice is a mistake";
    EXPECT_EQ(items().size(), 1u);
    EXPECT_EQ(e->getPosition(), Vec2(-37, 950));
}

// The way runs from y 900 to -60, one box height below the screen: 960 points at 200 per second
// take 4.8 s, or 288 steps. After 144 steps 480 points are done, which gives y 420.
TEST_F(EnemyManagerTest, StraightDownThenReleasedBelowTheScreen) {
    EnemyManager& m = make({record(1, 0, 200, 60, 60)});
    m.loadEnemy(0, 240, 900, 0, 0);
    Enemy* e = m.getEnemyAtIndex(0);
    steps(144);
    EXPECT_NEAR(e->getPositionY(), 420, 0.01f);
    EXPECT_TRUE(e->isActive());
    steps(144);  // 4.8 s for 960 points
    EXPECT_NEAR(e->getPositionY(), -60, 0.01f);
    EXPECT_TRUE(e->getIsRelease());
    EXPECT_FALSE(e->isActive());
}

TEST_F(EnemyManagerTest, AnEasedDescentDeceleratesWithItsDurationAsTheRate) {
    EnemyParams_1 r = record(1, 0, 200, 60, 60);
    r.enemy_is_speed = 1;
    EnemyManager& m = make({r});
    m.loadEnemy(0, 240, 900, 0, 0);
    steps(144);  // half the time: 0.5^(1 / 4.8) of the way
    // 0.5^(1 / 4.8) is about 0.866, so some 831 of the 960 points are done and y is near 69, where
    // the linear descent would be at 420. The end point and the total time stay the same.
    EXPECT_NEAR(m.getEnemyAtIndex(0)->getPositionY(), 900 - 960 * std::pow(0.5f, 1 / 4.8f), 0.05f);
    steps(144);
    EXPECT_NEAR(m.getEnemyAtIndex(0)->getPositionY(), -60, 0.01f);
    EXPECT_FALSE(m.getEnemyAtIndex(0)->isActive());
}

TEST_F(EnemyManagerTest, AReleaseInsideTheWindowGivesNoScore) {
    // 750 points at 250 per second take 3 s, which is the 180 steps below.
    EnemyManager& m = make({record(1, 1, 250, 60, 50)});
    m.loadEnemy(0, 100, -100, 0, 0);  // up by -100 + 50 + 800 = 750, to y 650
    Enemy* e = m.getEnemyAtIndex(0);
    steps(180);
    EXPECT_NEAR(e->getPositionY(), 650, 0.01f);
    ASSERT_FALSE(e->isActive());
    const int score = Config::sharedConfig()->getScoreValue();
    // The enemy was released by its path and not shot down, so destroy() adds no score. It leaves
    // the layer and the items, while the manager's own list keeps it alive.
    e->destroy();
    EXPECT_EQ(Config::sharedConfig()->getScoreValue(), score);
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(m.getEnemyAtIndex(0), e) << "the enemy itself lives on in enemys";
}

// Both paths go from y 900 to 600 in 1.5 s, or 90 steps. The 0.4 s delay is 24 steps, so b first
// moves in step 25 and arrives in step 114.
TEST_F(EnemyManagerTest, OneTriggerReleasesTogetherButTheDelaysStaggerTheStart) {
    EnemyManager& m = make({record(1, 25), record(2, 25)});
    m.loadEnemy(0, 100, 900, 0, 0);
    m.loadEnemy(1, 200, 900, 0, 0.4f);
    Enemy* a = m.getEnemyAtIndex(0);
    Enemy* b = m.getEnemyAtIndex(1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    steps(24);
    EXPECT_LT(a->getPositionY(), 900);
    EXPECT_NEAR(b->getPositionY(), 900, 0.01f);
    steps(1);
    EXPECT_LT(b->getPositionY(), 900);
    // Brings the total to 90 steps, when a has arrived and b still has 24 to go.
    steps(90 - 25);
    EXPECT_NEAR(a->getPositionY(), 600, 0.01f);
    EXPECT_GT(b->getPositionY(), 600);
    steps(24);
    EXPECT_NEAR(b->getPositionY(), 600, 0.01f);
    EXPECT_TRUE(a->isActive() && b->isActive()) << "a stopping path leaves them there";
}

TEST_F(EnemyManagerTest, TheSwaySwingsAroundWhereTheEnemyArrived) {
    struct Case {
        int type;
        Vec2 born;
        float arrivedX;     // where the way in ended, before the last move left
        float left, right;  // how far the swing reaches either side of it
    };
    // Both cases swing between x 200 and 320: 300 - 100 and 300 + 20, then 240 - 40 and 240 + 80.
    const Case cases[] = {{14, {300, 900}, 300, 100, 20}, {15, {50, 900}, 240, 40, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case gets a fresh fixture. The framework's own SetUp() and TearDown() surround the
        // loop, so the calls stay paired.
        TearDown();
        SetUp();
        EnemyManager& m = make({record(1, c.type)});
        m.loadEnemy(0, c.born.x, c.born.y, 0, 0);
        Enemy* e = m.getEnemyAtIndex(0);
        steps(90);  // 1.5 s in
        EXPECT_NEAR(e->getPositionX(), c.arrivedX, 0.01f);
        steps(45);  // 0.75 s left
        EXPECT_NEAR(e->getPositionX(), c.arrivedX - c.left, 0.01f);
        EXPECT_NEAR(e->getPositionY(), 600, 0.01f);
        // Both extremes start from the left turning point, where the enemy stands after 135 steps.
        // Sampling every frame then finds the full reach of the swing.
        float lo = e->getPositionX(), hi = lo;
        for (int i = 0; i < 5 * 150; ++i) {  // five rounds of 2.5 s
            steps(1);
            lo = std::min(lo, e->getPositionX());
            hi = std::max(hi, e->getPositionX());
            ASSERT_NEAR(e->getPositionY(), 600, 0.01f);
        }
        EXPECT_NEAR(lo, c.arrivedX - c.left, 0.05f);
        EXPECT_NEAR(hi, c.arrivedX + c.right, 0.05f);
        EXPECT_NEAR(e->getPositionX(), c.arrivedX - c.left, 0.05f) << "whole rounds: back left";
        EXPECT_TRUE(e->isActive());
    }
}

// With a stay time a holding enemy leaves: it holds, its sway ends, it flies up off the screen
// and is released there without score; without one it holds for good.
TEST_F(EnemyManagerTest, AStayTimeLetsAHoldingEnemyLeaveWithoutScore) {
    EnemyParams_1 swaying = record(1, 14);
    swaying.enemy_stay_time = 3;
    EnemyParams_1 stopping = record(2, 24);
    // The third enemy below takes the same path with no stay time set, so it shows that holding
    // alone does not make an enemy leave.
    stopping.enemy_stay_time = 1;
    EnemyManager& m = make({swaying, stopping, record(3, 24)});
    m.loadEnemy(0, 300, 900, 0, 0);
    m.loadEnemy(1, 100, 900, 0, 0);
    m.loadEnemy(2, 400, 900, 0, 0);
    Enemy* sways = m.getEnemyAtIndex(0);
    Enemy* stops = m.getEnemyAtIndex(1);
    Enemy* stays = m.getEnemyAtIndex(2);
    const int score = Config::sharedConfig()->getScoreValue();
    steps(150);  // 2.5 s: the stopping one holds (1.5 s in, 1 s held), the swaying one sways
    EXPECT_NEAR(stops->getPositionY(), 600, 0.01f);
    EXPECT_TRUE(stops->isActive());
    // The target is y 860, the 800 of the screen plus the box height of 60. From 600 that is 260
    // points, about 0.87 s, so an enemy leaving at 2.5 s is released near 3.4 s.
    steps(60);  // 3.5 s: up by 260 (to its box's height above the top) at 300 points/s
    EXPECT_GT(stops->getPositionY(), 800);
    EXPECT_FALSE(stops->isActive());
    EXPECT_TRUE(stops->getIsRelease());
    EXPECT_NEAR(sways->getPositionY(), 600, 0.01f);
    EXPECT_TRUE(sways->isActive()) << "2.25 s in and 3 s held: it leaves at 5.25 s";
    steps(90);  // 5 s
    EXPECT_TRUE(sways->isActive());
    steps(60);  // 6 s: rising
    EXPECT_GT(sways->getPositionY(), 600);
    // Taken while the enemy rises. A sway still running would have changed x by the time of the
    // release.
    const float x = sways->getPositionX();
    steps(30);  // 6.5 s: 260 points take 0.87 s
    EXPECT_FALSE(sways->isActive());
    EXPECT_NEAR(sways->getPositionY(), 860, 0.01f);
    EXPECT_NEAR(sways->getPositionX(), x, 0.01f) << "the sway ended when it left";
    EXPECT_TRUE(stays->isActive());
    EXPECT_NEAR(stays->getPositionY(), 600, 0.01f);
    for (Enemy* e : {sways, stops}) e->destroy();
    EXPECT_EQ(Config::sharedConfig()->getScoreValue(), score);
}

// The end point is a layer position and not an offset: the enemy starts at x 240 and finishes at
// -150, where an offset would bring it to 90. A path without a curve leaves the configuration at
// zero.
TEST_F(EnemyManagerTest, CurvesHandTheirPointsToTheEnemy) {
    EnemyManager& m = make({record(1, 16), record(2, 24)});
    m.loadEnemy(0, 240, 900, 0, 0);
    m.loadEnemy(1, 240, 900, 0, 0);
    const s2d::BezierConfig& c = m.getEnemyAtIndex(0)->getBezierConfig();
    EXPECT_EQ(c.control1, Vec2(500, 600));
    EXPECT_EQ(c.control2, Vec2(340, 500));
    EXPECT_EQ(c.end, Vec2(-150, 300));
    EXPECT_EQ(m.getEnemyAtIndex(1)->getBezierConfig().end, Vec2(0, 0));
    steps(240);
    EXPECT_NEAR(m.getEnemyAtIndex(0)->getPositionX(), -150, 0.01f);
    EXPECT_FALSE(m.getEnemyAtIndex(0)->isActive());
}

// Type 28 lies just past the last path, 27, and type 3 with speed 0 has no usable duration. Both
// enemies are placed and listed as usual, but they neither move nor get released.
TEST_F(EnemyManagerTest, AnUnknownPathLeavesTheEnemyStanding) {
    EnemyManager& m = make({record(1, 28), record(2, 3, 0)});
    m.loadEnemy(0, 100, 500, 0, 0);
    m.loadEnemy(1, 200, 500, 0, 0);  // a speed path without speed
    steps(120);
    for (int i = 0; i < 2; ++i) {
        Enemy* e = m.getEnemyAtIndex(i);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->getParent(), layer_);
        EXPECT_EQ(e->getPosition(), Vec2(100.0f * static_cast<float>(i + 1), 500));
        EXPECT_TRUE(e->isActive());
    }
    EXPECT_EQ(items().size(), 2u);
}

TEST_F(EnemyManagerTest, AMissingLayerIsReportedAndNothingIsPlaced) {
    // The vector is a temporary that dies at the end of this statement, so the manager can read
    // the records only while it is being constructed.
    EnemyManager m(nullptr, 1, std::vector<EnemyParams_1>{record(1, 0)}.data());
    EXPECT_TRUE(asserted("game layer must be non-null"));
    // The enemies are built even without a layer; only loadEnemy() has no effect.
    ASSERT_EQ(m.getEnemysSize(), 1);
    m.loadEnemy(0, 10, 10, 0, 0);
    EXPECT_EQ(m.getEnemyAtIndex(0)->getParent(), nullptr);
    EXPECT_TRUE(items().empty());
}

TEST_F(EnemyManagerTest, TheEndOfTheBattleLetsGoOfEveryEnemy) {
    EnemyManager& m = make({record(1, 24), record(2, 24)});
    m.loadEnemy(0, 100, 900, 0, 0);
    // These references keep both enemies alive past the manager's end, so their counts can still
    // be read.
    s2d::RefPtr<Enemy> placed(m.getEnemyAtIndex(0));
    s2d::RefPtr<Enemy> waiting(m.getEnemyAtIndex(1));
    // Drops the pool's pending releases now; otherwise they would blur the counts taken below.
    s2d::AutoreleasePool::instance().drain();
    s2d::RefPtr<s2d::Node> stranger(s2d::Node::create());  // not one of this stage's
    // A foreign node in the list shows that the manager removes its own enemies one by one instead
    // of clearing the list.
    items().pushBack(stranger.get());
    const unsigned placedRefs = placed->getReferenceCount();
    const unsigned waitingRefs = waiting->getReferenceCount();
    manager_.reset();
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0], stranger.get());
    // The placed enemy loses two references, while the layer's reference to its child is not among
    // them. The waiting one was never listed, so it loses only the manager's.
    EXPECT_EQ(placed->getReferenceCount(), placedRefs - 2) << "enemys and enemy_items";
    EXPECT_EQ(waiting->getReferenceCount(), waitingRefs - 1);
    EXPECT_EQ(waiting->getReferenceCount(), 1u) << "only this test holds it now";
}
