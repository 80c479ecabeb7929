// Entering a menu screen from the one before it decodes no picture on the main thread: the
// screen before had them decoded ahead on the worker threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/engine/GameManager.h"
#include "Classes/engine/ScreenPictures.h"
#include "game_options.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"
#include "support/TempDir.h"

namespace {

s2d::TextureCache& cache() {
    return s2d::TextureCache::instance();
}

// Until the decodes ahead are done (they run on other threads), ten seconds at most.
bool prefetchesFinish() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (cache().prefetchesPending() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ScreenEntry, AMenuScreenFindsItsPicturesDecodedAhead) {
    struct Route {
        int from, to;
    };
    const Route routes[] = {{SCENE_MAIN_MENU, SCENE_CHOOSE}, {SCENE_MAIN_MENU, SCENE_WEAPON_BOX},
                            {SCENE_CHOOSE, SCENE_PASS},      {SCENE_PASS, SCENE_CHOOSE},
                            {SCENE_GAME_OVER, SCENE_PASS},   {SCENE_PASS, SCENE_LOADING}};
    testsupport::TempDir dir;
    s2d::LogCapture quiet;
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    headless::Driver driver;
    driver.feed("seconds 3");  // the start-up loading is over: the main menu runs
    ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_MAIN_MENU);
    for (const Route& r : routes) {
        SCOPED_TRACE("screen " + std::to_string(r.from) + " to " + std::to_string(r.to));
        GameManager::sharedGameManager()->runSceneWithID(r.from);
        driver.feed("frames 2");
        ASSERT_TRUE(prefetchesFinish());
        cache().takeMainThreadDecodes();
        GameManager::sharedGameManager()->runSceneWithID(r.to);
        driver.feed("frames 2");
        ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), r.to);
        // The loading screen starts at once on the battle's pictures, which it decodes while
        // it shows; on a busy machine it takes some before a worker has begun them, and that is
        // the battle entry test's part. What it needs to show itself was decoded ahead.
        const std::vector<std::string> own = screenPictures(SCENE_LOADING);
        std::string decoded;
        for (const std::string& name : cache().takeMainThreadDecodes())
            if (r.to != SCENE_LOADING || std::find(own.begin(), own.end(), name) != own.end())
                decoded += " " + name;
        EXPECT_TRUE(decoded.empty()) << "decoded on the main thread:" << decoded;
    }
}

// The loading screen has the battle's pictures decoded while it shows, for the stage and the
// plane chosen: the battle's set-up frame decodes none on the main thread.
TEST(ScreenEntry, ABattleFindsItsPicturesDecodedByItsLoadingScreen) {
    struct Choice {
        int stage, plane;
    };
    testsupport::TempDir dir;
    s2d::LogCapture quiet;
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    headless::Driver driver;
    driver.feed("seconds 3");
    ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_MAIN_MENU);
    for (const Choice& c : {Choice{8, 0}, Choice{2, 3}, Choice{5, 1}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", plane " + std::to_string(c.plane));
        ASSERT_TRUE(driver.feed("set passid " + std::to_string(c.stage)));
        ASSERT_TRUE(driver.feed("set playerid " + std::to_string(c.plane)));
        ASSERT_TRUE(driver.feed("set step_teach 4"));
        GameManager::sharedGameManager()->runSceneWithID(SCENE_LOADING);
        // The screen's first steps: it has its requests' pictures decoded ahead. The steps
        // after run faster than a display shows them: the decodes are let finish first.
        driver.feed("frames 3");
        ASSERT_TRUE(prefetchesFinish());
        cache().takeMainThreadDecodes();  // the loading screen's own view
        for (int i = 0;
             i < 600 && GameManager::sharedGameManager()->getCurrentScene() != SCENE_GAME; ++i)
            driver.feed("frames 1");
        ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_GAME);
        driver.feed("frames 2");
        std::string decoded;
        for (const std::string& name : cache().takeMainThreadDecodes()) decoded += " " + name;
        EXPECT_TRUE(decoded.empty()) << "decoded on the main thread:" << decoded;
        GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
        driver.feed("frames 2");
    }
}

TEST(ScreenEntry, EveryPictureAScreenLoadsIsAFileOfTheContent) {
    testsupport::TempDir dir;
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    for (int id : {SCENE_CHOOSE, SCENE_WEAPON_BOX, SCENE_PASS, SCENE_LOADING, SCENE_GAME}) {
        ASSERT_FALSE(screenPictures(id).empty()) << id;
        for (const std::string& name : screenPictures(id))
            EXPECT_TRUE(s2d::FileUtils::instance().isFileExist(name)) << id << ": " << name;
    }
}

}  // namespace
