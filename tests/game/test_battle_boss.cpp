// The boss sequence on a small stage of two bosses (each its own trigger): the bar appears with
// the boss, its two layers follow the hit points, the boss transforms once at half health, its
// death clears the field and resumes the waves, and the second death wins the stage; a last boss
// that dies while no plane is on the field still wins it.
#include <gtest/gtest.h>

#include <string>

#include "game/sprites/Property.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/services/AudioEngine.h"
#include "test_battle_fixture.h"

namespace {

// Stage 9: four triggers 10 frames apart: an ordinary enemy, boss 911, another ordinary enemy
// (released during the first fight and held there) and boss 912, the two bosses of stage 1 in
// the shipped enemy file (911 has 1800 hit points); both fly to (240, 600) to stay.
const char* kScript = R"(
function getTriggerPointCount() return 4 end
function getBossTotal() return 2 end
function getPoints() return { time0 = 10, time1 = 10, time2 = 10, time3 = 10 } end
)";

std::string trigger(int n, int enemy) {
    return "<Trigger" + std::to_string(n) +
           " enemy_index=\"0\" wave_enemy_count=\"1\" g_id_0=\"0\" " + "g_enemy_id_0=\"" +
           std::to_string(enemy) +
           ",-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1\" g_enemy_count_0=\"1\" " +
           "g_enemy_born_time_0=\"0\" g_pos_x_0=\"400\" g_pos_y_0=\"1000\" g_enemy_dis_0=\"0\" " +
           "trigger_conditions=\"0\" />\n";
}

std::string waves() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Triggers>\n" + trigger(0, 100) +
           trigger(1, 911) + trigger(2, 100) + trigger(3, 912) + "</Triggers>\n";
}

class BossSequence : public BattleFixture {
protected:
    void presetSettings() override {
        BattleFixture::presetSettings();
        writeResource("scripts/pass9.lua", kScript);
        writeResource("scripts/trigger9.d", waves());
        store().setInt("safe_count", 2);  // the plane shrugs off what the bosses fire
    }
    // Frames until a boss is present (at most 3 s).
    Enemy* waitForBoss() {
        for (int i = 0; i < 180 && !layer->getBoss(); ++i) step();
        return layer->getBoss();
    }
    // The boss where it stays, its path done.
    Enemy* settledBoss() {
        Enemy* boss = waitForBoss();
        if (!boss) return nullptr;
        seconds(2.0f);
        boss->stopAllActions();
        boss->setPosition(240, 600);
        return boss;
    }
    const BossBar& bar() { return layer->getBossBar(); }
};

TEST_F(BossSequence, BarStaysHiddenUntilTheBossIsPresent) {
    ASSERT_NE(bar().getUpper(), nullptr);
    EXPECT_FALSE(bar().getBack()->isVisible());
    EXPECT_FALSE(layer->isBossPresent());
    Enemy* boss = waitForBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->getIsBoss());
    EXPECT_EQ(boss->getID(), 911);
    EXPECT_TRUE(layer->isBossPresent());
    step(1);
    EXPECT_TRUE(bar().getBack()->isVisible());
    EXPECT_TRUE(bar().getLower()->isVisible());
    EXPECT_TRUE(bar().getUpper()->isVisible());
}

TEST_F(BossSequence, BarLayersFollowTheHitPointsAndTheBossTransformsOnce) {
    Enemy* boss = settledBoss();
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->getHPMax(), 1800);
    quietField();
    boss->hurt(540);  // 1260: upper 40 %, lower still full
    step(1);
    EXPECT_NEAR(bar().getUpper()->getPercentage(), 40, 0.01);
    EXPECT_FLOAT_EQ(bar().getLower()->getPercentage(), 100);
    EXPECT_FALSE(boss->getIsTransform());

    quietField();
    boss->hurt(359);  // 901: still above half
    step(1);
    EXPECT_FALSE(boss->getIsTransform());
    quietField();
    boss->hurt(1);  // 900 = half: it transforms on this frame, stops firing
    step(1);
    EXPECT_TRUE(boss->getIsTransform());
    EXPECT_FALSE(boss->getShoot());

    quietField();
    boss->hurt(360);  // 540: upper empty, lower 60 %
    step(1);
    EXPECT_FLOAT_EQ(bar().getUpper()->getPercentage(), 0);
    EXPECT_NEAR(bar().getLower()->getPercentage(), 60, 0.01);
}

TEST_F(BossSequence, ABossFallingPastHalfAndZeroAtOnceDiesWithoutTransforming) {
    Enemy* boss = settledBoss();
    ASSERT_NE(boss, nullptr);
    s2d::RefPtr<Enemy> keep(boss);
    quietField();
    boss->hurt(1805);
    step(1);
    EXPECT_FALSE(keep->getIsTransform());
    EXPECT_FALSE(layer->isBossPresent());
    EXPECT_EQ(layer->getBoss(), nullptr);
    EXPECT_EQ(layer->getBossIndex(), 1);
}

TEST_F(BossSequence, FirstDeathClearsTheFieldAndTheSecondWins) {
    Enemy* first = settledBoss();
    ASSERT_NE(first, nullptr);
    s2d::RefPtr<Enemy> keepFirst(first);
    s2d::RefPtr<Bullet> stray = addBullet({100, 500}, 10, true);
    s2d::RefPtr<Enemy> escort = addEnemy({60, 600}, 500);
    const int score = Config::sharedConfig()->getScoreValue();
    quietField();
    first->hurt(first->getHP() + 200);
    step(1);
    // The bar is reset and hidden, the field cleared: the boss and its escort score.
    EXPECT_FALSE(bar().getBack()->isVisible());
    EXPECT_FALSE(bar().getUpper()->isVisible());
    EXPECT_FLOAT_EQ(bar().getUpper()->getPercentage(), 100);
    EXPECT_FLOAT_EQ(bar().getLower()->getPercentage(), 100);
    step(1);
    EXPECT_FALSE(onLayer(keepFirst.get()));
    EXPECT_FALSE(onLayer(escort.get()));
    EXPECT_FALSE(onLayer(stray.get()));
    EXPECT_GT(Config::sharedConfig()->getScoreValue(), score + 50);
    EXPECT_TRUE(plane()->getIsCiTieState()) << "the magnet pulls in what the boss left";
    EXPECT_FALSE(layer->getIsBossMusic());
    EXPECT_EQ(layer->getGameState(), GamePlayerLayer::kStateRunning) << "one boss is left";
    EXPECT_EQ(Config::sharedConfig()->getGameResult(), -1);

    // The waves resume: the second boss comes, and its death wins the stage.
    Enemy* second = settledBoss();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getID(), 912);
    quietField();
    const std::size_t boxBefore = plane()->getBulletBoxSize();
    const int stateBefore = plane()->getBulletState();
    second->hurt(second->getHP() + 200);
    step(1);
    EXPECT_EQ(layer->getBossIndex(), 2);
    EXPECT_EQ(Config::sharedConfig()->getGameResult(), 0);
    EXPECT_EQ(layer->getGameState(), GamePlayerLayer::kStateEnded);
    EXPECT_EQ(plane()->getBulletBoxSize(), boxBefore - static_cast<std::size_t>(stateBefore))
        << "the bullet box is popped as often as the weapon state";
    seconds(1.4f);
    EXPECT_TRUE(layer->getCanSteer());
    seconds(0.2f);
    EXPECT_FALSE(layer->getCanSteer()) << "the plane flies off 1.5 s after the death";
    seconds(0.8f);
    EXPECT_EQ(layer->getChildByTag(GamePlayerLayer::kTagResult), nullptr);
    seconds(0.2f);
    s2d::Node* banner = layer->getChildByTag(GamePlayerLayer::kTagResult);
    ASSERT_NE(banner, nullptr) << "the result comes 2.5 s after the death";
    EXPECT_STREQ(banner->className(), "GameSuccessLayer");
    EXPECT_TRUE(store().getBool("open_pass_9", false));
}

TEST_F(BossSequence, WarningEndSwitchesTheMusicAndTheBossFire) {
    Enemy* boss = settledBoss();
    ASSERT_NE(boss, nullptr);
    layer->addBattleAni();
    s2d::Node* warning = layer->getChildByTag(GamePlayerLayer::kTagBossWarning);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->getZOrder(), GamePlayerLayer::kZBossWarning);
    EXPECT_EQ(warning->getPosition(), s2d::Vec2(240, 400));
    // Another movement, or a start event, changes nothing.
    layer->onAnimationEvent(nullptr, s2d::MovementEventType::Complete, "Animation2");
    layer->onAnimationEvent(nullptr, s2d::MovementEventType::Start, "Animation1");
    EXPECT_NE(layer->getChildByTag(GamePlayerLayer::kTagBossWarning), nullptr);
    EXPECT_FALSE(layer->getIsBossMusic());
    boss->setShoot(false);
    layer->onAnimationEvent(nullptr, s2d::MovementEventType::LoopComplete, "Animation1");
    EXPECT_EQ(layer->getChildByTag(GamePlayerLayer::kTagBossWarning), nullptr);
    EXPECT_TRUE(layer->getIsBossMusic());
    EXPECT_TRUE(boss->getShoot());
    const std::string music = nullAudio().musicPath();
    EXPECT_EQ(music.substr(music.size() - 17), "music/bg_boss.mp3");
    // With the warning gone a late event does nothing.
    boss->setShoot(false);
    layer->onAnimationEvent(nullptr, s2d::MovementEventType::Complete, "Animation1");
    EXPECT_FALSE(boss->getShoot());
}

// A replacement plane in a boss fight holds fire during its entry flight, as everywhere else;
// once ready it fires exactly while the boss does.
class BossFightReplacement : public BossSequence {
protected:
    void presetSettings() override {
        BossSequence::presetSettings();
        store().setInt("life_count", 2);
        store().setInt("safe_count", 0);
    }
};

TEST_F(BossFightReplacement, HoldsFireUntilItsEntryIsOver) {
    Enemy* boss = settledBoss();
    ASSERT_NE(boss, nullptr);
    boss->setShoot(true);
    quietField();
    plane()->setSafeState(false);
    plane()->hurt(1);
    step(1);
    ASSERT_EQ(plane(), nullptr);
    for (int i = 0; i < 30 && !plane(); ++i) step(1);
    ASSERT_NE(plane(), nullptr) << "no replacement";
    int entryFrames = 0;
    for (int i = 0; i < 150 && !layer->getIsReadyPlayer(); ++i) {
        ++entryFrames;
        EXPECT_FALSE(plane()->getIsShoot()) << "fires during its entry, frame " << entryFrames;
        step(1);
    }
    ASSERT_TRUE(layer->getIsReadyPlayer());
    EXPECT_GT(entryFrames, 60);
    step(1);
    EXPECT_TRUE(plane()->getIsShoot()) << "ready: it fires while the boss does";
    boss->setShoot(false);
    step(1);
    EXPECT_FALSE(plane()->getIsShoot());
}

// The last boss's death wins the stage whatever the plane is doing: lost in the same frame (a
// ram with no shield charge), or lost a moment before while bullets in flight finish the boss,
// with or without a life left. No replacement comes in; the banner shows 2.5 s after the death.
struct PlaneLossCase {
    const char* name;
    int lives;         // "life_count" when the stage starts
    int framesBefore;  // the plane is lost this many frames before the boss dies (0: same frame)
};

class LastBossWithoutAPlane : public BattleFixture,
                              public ::testing::WithParamInterface<PlaneLossCase> {
protected:
    void presetSettings() override {
        BattleFixture::presetSettings();
        // Boss mode: the first trigger is the boss.
        store().setInt("game_style", 1);
        writeResource("scripts/pass_boss_9.lua", R"(
function getTriggerPointCount() return 1 end
function getBossTotal() return 1 end
function getPoints() return { time0 = 10 } end
)");
        writeResource("scripts/trigger_boss_9.d",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Triggers>\n" + trigger(0, 911) +
                          "</Triggers>\n");
        store().setInt("life_count", GetParam().lives);
    }
};

TEST_P(LastBossWithoutAPlane, TheBossDeathStillWinsTheStage) {
    const PlaneLossCase& c = GetParam();
    readyPlane();
    Enemy* boss = nullptr;
    for (int i = 0; i < 180 && !boss; ++i) {
        step();
        boss = layer->getBoss();
    }
    ASSERT_NE(boss, nullptr);
    s2d::RefPtr<Enemy> keep(boss);
    quietField();

    plane()->setSafeState(false);
    plane()->hurt(1);
    ASSERT_FALSE(plane()->isActive());
    step(c.framesBefore);
    boss->hurt(boss->getHP() + 200);
    step(1);
    EXPECT_EQ(layer->getBossIndex(), 1);
    EXPECT_EQ(layer->getGameState(), GamePlayerLayer::kStateEnded);

    seconds(2.4f);
    EXPECT_EQ(layer->getChildByTag(GamePlayerLayer::kTagResult), nullptr)
        << "no failure result after the victory, and the banner only 2.5 s after the death";
    seconds(0.2f);
    s2d::Node* result = layer->getChildByTag(GamePlayerLayer::kTagResult);
    ASSERT_NE(result, nullptr) << "no result layer: the stage never ends";
    EXPECT_STREQ(result->className(), "GameSuccessLayer");
    EXPECT_EQ(Config::sharedConfig()->getGameResult(), 0);
    EXPECT_TRUE(store().getBool("open_pass_9", false)) << "the next stage is unlocked";
    EXPECT_EQ(plane(), nullptr) << "no replacement plane comes in after the victory";
    EXPECT_EQ(countTag(GamePlayerLayer::kTagPlayer), 0);
    s2d::Node* hud = layer->getChildByTag(GamePlayerLayer::kTagHud);
    auto* menu = dynamic_cast<s2d::Menu*>(hud->getChildByTag(GamePlayerLayer::kTagHudMenu));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Planes, LastBossWithoutAPlane,
    ::testing::Values(PlaneLossCase{"LastLifeSameFrame", 1, 0},
                      PlaneLossCase{"LastLifeHalfASecondBefore", 1, 30},
                      PlaneLossCase{"LivesLeftSameFrame", 2, 0},
                      PlaneLossCase{"LivesLeftWhileTheReplacementIsDue", 2, 6}),
    [](const ::testing::TestParamInfo<PlaneLossCase>& info) { return info.param.name; });

}  // namespace
