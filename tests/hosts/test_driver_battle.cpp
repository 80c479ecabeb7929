// The driver's `battle` command issued while a battle runs: the new battle's units keep the
// animations its loading brought (the old battle's exit empties the caches).
#include <gtest/gtest.h>

#include "Classes/engine/GameManager.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/game/sprites/Enemy.h"
#include "game_options.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Armature.h"
#include "support/TempDir.h"

namespace {

// Enemies of `battle` that have their animation, and all of them.
std::pair<int, int> animatedEnemies(GamePlayerLayer* battle) {
    int animated = 0, all = 0;
    for (s2d::Node* child : battle->getChildren()) {
        if (child->getTag() != GamePlayerLayer::kTagEnemy) continue;
        ++all;
        for (s2d::Node* part : child->getChildren())
            if (dynamic_cast<s2d::Armature*>(part)) {
                ++animated;
                break;
            }
    }
    return {animated, all};
}

TEST(DriverBattle, ABattleAfterABattleKeepsItsAnimations) {
    testsupport::TempDir dir;
    s2d::LogCapture quiet;
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    headless::Driver driver;
    driver.feed("set have_teach false");
    driver.feed("set step_teach 4");
    for (const char* line : {"battle 3 3 1", "battle 3 3 1"}) {
        driver.feed(line);
        GamePlayerLayer* battle = nullptr;
        for (int i = 0; i < 600 && !(battle = headless::Autopilot::findBattle()); ++i)
            driver.feed("frames 1");
        ASSERT_NE(battle, nullptr) << line;
        driver.feed("seconds 4");
        battle = headless::Autopilot::findBattle();
        ASSERT_NE(battle, nullptr);
        const auto [animated, all] = animatedEnemies(battle);
        EXPECT_GT(all, 0);
        EXPECT_EQ(animated, all) << "every enemy shows its animation";
    }
}

}  // namespace
