// Every shipped stage keeps moving for a player who leaves the enemies alone: the autopilot,
// told only to dodge, flies a plane whose bullets do no harm (its bullet file with every attack
// 0, found before the shipped one), and each stage must bring its first boss on screen with no
// wave waiting more than 20 s past its time point for enemies nobody shoots down.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Classes/game/constants/Config.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/game/gameplay/StageScript.h"
#include "content/ContentFiles.h"
#include "hosts/game_options.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

namespace {

constexpr int kFps = 60;
// Longest a wave may wait past its time point, frames.
constexpr int kMostExtraWait = 20 * kFps;
// Shield charges enough that no body flown into ends the run (the plane is not what is tested).
constexpr int kShields = 200;

struct Pace {
    bool bossOnScreen = false;
    bool planeLost = false;  // the result layer came: out of lives
    int frames = 0;
    int worstExtra = 0;  // frames a release came later than its time point, the worst one
    int worstTrigger = -1;
    int stuckAt = -1;  // the trigger waited for when the run ended
};

// The plane's bullet file with every attack 0, written under `dir`/harmless.
void writeHarmlessBullets(const testsupport::TempDir& dir, int plane) {
    const std::string name = "scripts/player_bs_" + std::to_string(plane) + ".d";
    bool ok = false;
    const std::string shipped = contenttest::readResource(name, &ok);
    ASSERT_TRUE(ok) << name;
    const std::string harmless =
        std::regex_replace(shipped, std::regex("bullet_attack=\"[^\"]*\""), "bullet_attack=\"0\"");
    ASSERT_NE(harmless, shipped) << name << " has attacks to take away";
    ASSERT_TRUE(dir.write("harmless/" + name, harmless));
}

Pace fly(int stage, int mode, const testsupport::TempDir& dir) {
    Pace pace;
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    s2d::FileUtils::instance().addSearchPath(dir.file("harmless"), true);
    headless::Driver driver;
    driver.feed("seconds 3");  // the start-up loading is over
    s2d::Settings& store = s2d::Settings::instance();
    store.setBool("have_teach", false);  // the lessons are behind the player
    store.setInt("step_teach", 4);
    store.setInt("safe_count", kShields);
    for (int s = 1; s < stage; ++s) store.setBool("open_pass_" + std::to_string(s), true);
    store.flush();
    driver.feed("battle " + std::to_string(stage) + " 0 " + std::to_string(mode));
    GamePlayerLayer* battle = nullptr;
    for (int i = 0; i < 600 && !(battle = headless::Autopilot::findBattle()); ++i)
        driver.feed("frames 1");
    if (!battle) return pace;
    driver.feed("autopilot dodge");

    const std::vector<int> times = battle->getStageScript().triggerTimes();
    int limit = 120 * kFps;
    for (int t : times)
        if (t > 0) limit += t;
    int trigger = battle->getTriggerNum();
    int lastRelease = 0;
    while (pace.frames < limit) {
        driver.feed("frames 1");
        ++pace.frames;
        battle = headless::Autopilot::findBattle();
        if (!battle) break;
        if (battle->getChildByTag(GamePlayerLayer::kTagResult)) {
            pace.planeLost = true;
            break;
        }
        for (; trigger < battle->getTriggerNum(); ++trigger) {
            const int due = trigger < static_cast<int>(times.size())
                                ? times[static_cast<std::size_t>(trigger)]
                                : 0;
            const int extra = pace.frames - lastRelease - due;
            if (extra > pace.worstExtra) {
                pace.worstExtra = extra;
                pace.worstTrigger = trigger;
            }
            lastRelease = pace.frames;
        }
        if (battle->getBoss()) {
            pace.bossOnScreen = true;
            break;
        }
    }
    pace.stuckAt = trigger;
    const int waiting =
        pace.frames - lastRelease -
        (trigger < static_cast<int>(times.size()) ? times[static_cast<std::size_t>(trigger)] : 0);
    if (!pace.bossOnScreen && waiting > pace.worstExtra) {
        pace.worstExtra = waiting;
        pace.worstTrigger = trigger;
    }
    EXPECT_EQ(Config::sharedConfig()->getKillEnemyCount(), 0)
        << "the plane was to leave every enemy alone";
    driver.feed("quit");
    return pace;
}

struct StageCase {
    int stage;
    int mode;  // 0 stage mode, 1 boss mode
};

class StagePace : public ::testing::TestWithParam<StageCase> {};

TEST_P(StagePace, ADodgingPlayerReachesTheBossWithoutALongWait) {
    const StageCase c = GetParam();
    testsupport::TempDir dir;
    writeHarmlessBullets(dir, 0);
    s2d::LogCapture quiet;
    const Pace pace = fly(c.stage, c.mode, dir);
    ASSERT_FALSE(pace.planeLost) << "the plane ran out of lives after " << pace.frames / kFps
                                 << " s";
    EXPECT_TRUE(pace.bossOnScreen) << "no boss after " << pace.frames / kFps << " s; trigger "
                                   << pace.stuckAt << " never came";
    EXPECT_LE(pace.worstExtra, kMostExtraWait)
        << "trigger " << pace.worstTrigger << " came " << pace.worstExtra / kFps
        << " s after its time point: the wave before it waits for enemies left alone";
}

std::vector<StageCase> everyStage() {
    std::vector<StageCase> cases;
    for (int mode = 0; mode <= 1; ++mode)
        for (int stage = 1; stage <= 8; ++stage) cases.push_back({stage, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shipped, StagePace, ::testing::ValuesIn(everyStage()),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             return std::string(info.param.mode ? "Boss" : "Stage") +
                                    std::to_string(info.param.stage);
                         });

}  // namespace
