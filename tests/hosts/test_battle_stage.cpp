// Whole battles through the headless driver, in-process: stage 1 with plane 0 from set-up to
// victory under the autopilot (also through the first-time lessons), and to failure without it,
// each ending in the right result layer, unlock flag and lives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/engine/GameManager.h"
#include "Classes/game/constants/Config.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/game/gameplay/GameScene.h"
#include "Classes/game/sprites/Player.h"
#include "game_options.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

namespace {

// Longest battle the tests wait for, in frames (stage 1 takes about a minute and a half).
constexpr int kMaxBattleFrames = 60 * 60 * 5;

class BattleStage : public ::testing::Test {
protected:
    // The battle layer of the running scene, or null.
    static GamePlayerLayer* battle() { return headless::Autopilot::findBattle(); }
    static int scene() { return GameManager::sharedGameManager()->getCurrentScene(); }
    static s2d::Settings& store() { return s2d::Settings::instance(); }
    // Runs the lines, then frames until the battle has set itself up.
    void startBattle(headless::Driver& driver, std::initializer_list<const char*> settings) {
        driver.feed("seconds 3");  // the start-up loading is over: the main menu runs
        ASSERT_EQ(scene(), SCENE_MAIN_MENU);
        for (const char* line : settings) driver.feed(line);
        driver.feed("battle 1 0 0");
        for (int i = 0; i < 600 && !battle(); ++i) driver.feed("frames 1");
        ASSERT_NE(battle(), nullptr) << "the battle loading leads to the battle";
        EXPECT_EQ(scene(), SCENE_GAME);
        EXPECT_EQ(battle()->getPassId(), 1);
        EXPECT_EQ(battle()->getPlayerId(), 0);
    }

    testsupport::TempDir dir;
    s2d::LogCapture quiet;
};

TEST_F(BattleStage, AutopilotWinsStageOneThroughTheLessons) {
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    headless::Driver driver;
    startBattle(driver, {});  // a fresh install: both lessons are due
    driver.feed("autopilot on");

    int frames = 0;
    while (frames < kMaxBattleFrames && battle() &&
           !battle()->getChildByTag(GamePlayerLayer::kTagResult)) {
        driver.feed("frames 1");
        ++frames;
    }
    GamePlayerLayer* layer = battle();
    ASSERT_NE(layer, nullptr) << "the battle ended without its result layer";
    s2d::Node* banner = layer->getChildByTag(GamePlayerLayer::kTagResult);
    ASSERT_NE(banner, nullptr) << "no result after " << frames << " frames";
    EXPECT_STREQ(banner->className(), "GameSuccessLayer");
    EXPECT_EQ(banner->getZOrder(), GamePlayerLayer::kZTop);
    EXPECT_EQ(layer->getGameState(), GamePlayerLayer::kStateEnded);
    EXPECT_EQ(layer->getBossIndex(), 2) << "stage 1 has two bosses";
    EXPECT_EQ(Config::sharedConfig()->getGameResult(), 0);
    EXPECT_TRUE(store().getBool("open_pass_1", false)) << "the next stage is unlocked";
    EXPECT_EQ(Config::sharedConfig()->getLifeCount(), 1) << "the one life survived";
    EXPECT_EQ(store().getInt("step_teach", 0), 4) << "both lessons were taken";
    EXPECT_FALSE(store().getBool("have_teach", true));
    EXPECT_GT(driver.autopilot().stats().moves, 1000);
    // The plane flew off before the banner came.
    EXPECT_GT(layer->getShip()->getPositionY(), 800.0f);
    EXPECT_FALSE(layer->getCanSteer());

    // The banner leads on to the result scene.
    driver.feed("seconds 3");
    EXPECT_EQ(scene(), SCENE_GAME_OVER);
}

TEST_F(BattleStage, WithoutTheAutopilotARammingPlaneFails) {
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    headless::Driver driver;
    // Lessons done, no shield charges: the first contact is fatal.
    startBattle(driver, {"set have_teach false", "set step_teach 4", "set safe_count 0"});
    ASSERT_FALSE(driver.autopilot().isEnabled());

    // Wait until the plane may be hurt (2 s after it was made) and an enemy is on screen.
    driver.feed("seconds 4");
    GamePlayerLayer* layer = battle();
    ASSERT_NE(layer, nullptr);
    Player* plane = layer->getShip();
    ASSERT_NE(plane, nullptr);
    ASSERT_TRUE(plane->getCanBeHurt());

    // Fly into the nearest enemy on screen by touch moves, as a careless player would.
    s2d::TouchDispatcher* touches = s2d::Director::getInstance()->getTouchDispatcher();
    s2d::Vec2 finger = plane->getPosition();
    touches->touchBegan(0, finger);
    int frames = 0;
    while (layer->getShip() && frames < 60 * 60) {
        s2d::Vec2 target;
        float best = 1e9f;
        for (s2d::Node* child : layer->getChildren()) {
            if (child->getTag() != GamePlayerLayer::kTagEnemy || !child->isVisible()) continue;
            const s2d::Vec2 at = child->getPosition();
            if (at.x < 0 || at.x > 480 || at.y < 0 || at.y > 800) continue;
            const s2d::Vec2 d = at - layer->getShip()->getPosition();
            const float dist = std::sqrt(d.x * d.x + d.y * d.y);
            if (dist < best) {
                best = dist;
                target = d;
            }
        }
        if (best < 1e9f && best > 0) {
            const float step = std::min(best, 10.0f);
            finger = finger + s2d::Vec2(target.x / best * step, target.y / best * step);
            touches->touchMoved(0, finger);
        }
        driver.feed("frames 1");
        ++frames;
    }
    ASSERT_EQ(layer->getShip(), nullptr) << "the plane never met an enemy";
    EXPECT_EQ(Config::sharedConfig()->getLifeCount(), 0);
    EXPECT_EQ(driver.host().vibrations, 1);
    EXPECT_EQ(driver.host().lastVibrationMs, 400);
    EXPECT_EQ(layer->getGameState(), GamePlayerLayer::kStateRunning) << "play goes on a second";
    EXPECT_EQ(layer->getChildByTag(GamePlayerLayer::kTagResult), nullptr);

    // One second later the failure form is put over the battle, once.
    driver.feed("frames 58");
    EXPECT_EQ(layer->getChildByTag(GamePlayerLayer::kTagResult), nullptr);
    driver.feed("frames 4");
    s2d::Node* result = layer->getChildByTag(GamePlayerLayer::kTagResult);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->className(), "GameOverLayer");
    EXPECT_EQ(layer->getGameState(), GamePlayerLayer::kStateEnded);
    EXPECT_EQ(Config::sharedConfig()->getGameResult(), -1) << "the failure step resets it";
    driver.feed("seconds 3");
    int results = 0;
    for (s2d::Node* child : layer->getChildren())
        if (child->getTag() == GamePlayerLayer::kTagResult) ++results;
    EXPECT_EQ(results, 1);
    EXPECT_EQ(scene(), SCENE_GAME) << "the failure form stands over the battle";
    EXPECT_FALSE(store().getBool("open_pass_1", false));
    EXPECT_EQ(Config::sharedConfig()->getLifeCount(), 0) << "until the next stage grants one";
    touches->touchEnded(0, finger);
}

// The bot's touches, recorded as script lines, play the same battle again without it.
TEST_F(BattleStage, ARecordedBotRunPlaysTheSameBattleAgain) {
    std::vector<std::string> script;
    std::string hashes[2];
    for (int run = 0; run < 2; ++run) {
        testsupport::TempDir folder;
        headless::HeadlessGame game(testsupport::gameOptions(folder));
        headless::Driver driver;
        startBattle(driver, {"set have_teach false", "set step_teach 4"});
        if (run == 0) {
            driver.autopilot().recordTo(&script);
            driver.feed("autopilot on");
            for (int i = 0; i < 20 * 60; ++i) {
                driver.feed("frames 1");
                script.push_back("frames 1");
            }
            driver.autopilot().recordTo(nullptr);
        } else {
            for (const std::string& line : script) driver.feed(line);
            EXPECT_EQ(driver.autopilot().stats().moves, 0) << "the bot stayed off";
        }
        ASSERT_NE(battle(), nullptr);
        hashes[run] = driver.stateHash();
        EXPECT_EQ(driver.exitStatus(), 0) << "every recorded line is a good command";
    }
    int touches = 0;
    for (const std::string& line : script) touches += line.rfind("touch ", 0) == 0;
    EXPECT_GT(touches, 100) << "the bot flew the plane";
    EXPECT_EQ(hashes[0], hashes[1]);
}

// The same seed and script give the same battle, bot included (each run in a process of its
// own, as a replay would be).
TEST_F(BattleStage, SameSeedSameBattle) {
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& lines : runs) {
        testsupport::TempDir run;
        const std::string command = std::string("SDL_AUDIODRIVER=dummy '") + VELK_BINARY_DIR +
                                    "/velkarion' --headless --resources '" + VELK_RESOURCES_DIR +
                                    "' --settings '" + run.file("settings.xml") +
                                    "' --seed 11 --script '" + VELK_SOURCE_DIR +
                                    "/tests/hosts/scripts/battle_autopilot.txt' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string line;
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        EXPECT_EQ(pclose(pipe), 0);
    }
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_NE(runs[0][1].find("\"Player\""), std::string::npos) << "the battle is on";
    EXPECT_EQ(runs[0], runs[1]) << "hash and dump agree line for line";
}

}  // namespace
