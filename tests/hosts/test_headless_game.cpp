// The driver over the real game, in-process: start-up, the scene identifier, progress keys,
// the background hook stopping the logic, and a repeatable state hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/runtime/Director.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

class HeadlessGameTest : public ::testing::Test {
protected:
    headless::HeadlessOptions options() {
        headless::HeadlessOptions o;
        o.resources = VELK_RESOURCES_DIR;
        o.settings = dir.file("settings.xml");
        return o;
    }
    std::vector<json> answersOf(headless::Driver& driver, const std::vector<std::string>& lines) {
        std::size_t before = driver.answers().size();
        for (const auto& l : lines) driver.feed(l);
        std::vector<json> out;
        for (std::size_t i = before; i < driver.answers().size(); ++i)
            out.push_back(json::parse(driver.answers()[i], nullptr, false));
        return out;
    }

    testsupport::TempDir dir;
    s2d::LogCapture quiet;
};

TEST_F(HeadlessGameTest, StartUpShowsTheLoadingSceneAndUnlocksTheFirstStage) {
    headless::Driver driver;
    headless::HeadlessGame game(options());
    ASSERT_TRUE(game.launched());
    auto answers = answersOf(driver, {"frames 1", "scene", "get open_pass_0", "get selected_once"});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], json::parse(R"({"scene":5})"));
    EXPECT_EQ(answers[1], json::parse(R"({"key":"open_pass_0","value":true})"));
    EXPECT_EQ(answers[2], json::parse(R"({"key":"selected_once","value":false})"));
    EXPECT_EQ(driver.exitStatus(), 0);
}

TEST_F(HeadlessGameTest, BackgroundStopsTheLogicUntilForeground) {
    headless::Driver driver;
    headless::HeadlessGame game(options());
    s2d::Director* director = s2d::Director::getInstance();
    answersOf(driver, {"frames 2", "background"});
    uint64_t stopped = director->getTotalFrames();
    auto hashes = answersOf(driver, {"hash", "frames 30", "hash"});
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(director->getTotalFrames(), stopped) << "frames pass without a logic step";
    EXPECT_EQ(hashes[0], hashes[1]);
    answersOf(driver, {"foreground", "frames 3"});
    EXPECT_EQ(director->getTotalFrames(), stopped + 3);
}

}  // namespace
