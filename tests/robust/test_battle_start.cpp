// The driver's `battle` given at launch, while the start-up loading is still running: it lets
// that loading finish first, so the battle's enemies keep the animations its own loading made
// (the start-up loading empties the caches when its scene goes).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Classes/engine/GameManager.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Armature.h"
#include "support/TempDir.h"

namespace {

TEST(BattleStart, BattleAtLaunchWaitsForTheStartUpLoading) {
    testsupport::TempDir dir;
    s2d::LogCapture quiet;
    headless::HeadlessOptions o;
    o.resources = VELK_RESOURCES_DIR;
    o.settings = dir.file("settings.xml");
    headless::HeadlessGame game(o);
    headless::Driver driver;
    driver.feed("set have_teach false");
    driver.feed("set step_teach 4");
    ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_UI_LOADING);
    driver.feed("battle 1 0 0");
    driver.feed("autopilot on");
    driver.feed("seconds 30");
    GamePlayerLayer* battle = headless::Autopilot::findBattle();
    ASSERT_NE(battle, nullptr);
    int enemies = 0;
    for (s2d::Node* child : battle->getChildren()) {
        if (child->getTag() != GamePlayerLayer::kTagEnemy) continue;
        ++enemies;
        auto* animation = dynamic_cast<s2d::Armature*>(child->getChildByTag(1));
        ASSERT_NE(animation, nullptr) << "an enemy without its animation";
        EXPECT_GT(animation->getBoneCount(), 0u);
    }
    EXPECT_GT(enemies, 0);
    driver.feed("wait result 300");
    EXPECT_NE(driver.answers().back().find("\"result\":\"GameSuccessLayer\""), std::string::npos)
        << driver.answers().back();

    // The next battle straight from the result banner: the wait is for the new battle, not
    // the banner of the old one that stands until the loading replaces it.
    driver.feed("battle 1 0 0");
    driver.feed("wait result 300");
    const nlohmann::json again = nlohmann::json::parse(driver.answers().back());
    EXPECT_GT(again["frames"].get<int>(), 600) << again.dump();
    EXPECT_EQ(again["result"], "GameSuccessLayer");
}

TEST(BattleStart, WaitWithoutABattleAnswersAtOnce) {
    testsupport::TempDir dir;
    s2d::LogCapture quiet;
    headless::HeadlessOptions o;
    o.resources = VELK_RESOURCES_DIR;
    o.settings = dir.file("settings.xml");
    headless::HeadlessGame game(o);
    headless::Driver driver;
    driver.feed("seconds 3");
    ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_MAIN_MENU);
    driver.feed("wait result 100");
    EXPECT_EQ(driver.answers().back(), R"({"wait":"result","frames":0,"result":null,"scene":0})");
    driver.feed("wait soon 1");
    EXPECT_EQ(driver.exitStatus(), 2) << "a malformed wait is a script error";
}

}  // namespace
