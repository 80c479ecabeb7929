// The driver over the real game, in-process: start-up, the scene identifier, progress keys,
// the background hook stopping the logic, and a repeatable state hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_options.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/sdl/SdlFontEngine.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

class HeadlessGameTest : public ::testing::Test {
protected:
    // Feeds the lines in order and returns only the answers they added. The driver keeps its
    // earlier answers, so the count taken beforehand marks where the new ones begin. Commands
    // without an answer add nothing: four lines can return three entries.
    std::vector<json> answersOf(headless::Driver& driver, const std::vector<std::string>& lines) {
        std::size_t before = driver.answers().size();
        for (const auto& l : lines) driver.feed(l);
        std::vector<json> out;
        // With exceptions turned off, a line that is not JSON becomes a discarded value, which
        // fails the caller's comparison instead of throwing out of the test.
        for (std::size_t i = before; i < driver.answers().size(); ++i)
            out.push_back(json::parse(driver.answers()[i], nullptr, false));
        return out;
    }

    // The test framework builds a new fixture for each test, so no progress file is carried from
    // one test to the next.
    testsupport::TempDir dir;
    s2d::LogCapture quiet;
};

TEST_F(HeadlessGameTest, StartUpShowsTheLoadingSceneAndUnlocksTheFirstStage) {
    headless::Driver driver;
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    ASSERT_TRUE(game.launched());
    // `frames 1` comes first so that the scene is asked for after a frame has run; it gives no
    // answer itself, leaving three for four lines.
    auto answers = answersOf(driver, {"frames 1", "scene", "get open_pass_0", "get selected_once"});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], json::parse(R"({"scene":5})"));
    EXPECT_EQ(answers[1], json::parse(R"({"key":"open_pass_0","value":true})"));
    EXPECT_EQ(answers[2], json::parse(R"({"key":"selected_once","value":false})"));
    EXPECT_EQ(driver.exitStatus(), 0);
}

TEST_F(HeadlessGameTest, BackgroundStopsTheLogicUntilForeground) {
    headless::Driver driver;
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    s2d::Director* director = s2d::Director::getInstance();
    answersOf(driver, {"frames 2", "background"});
    // Taken after `background`, this count is the baseline for both checks below.
    uint64_t stopped = director->getTotalFrames();
    // The 30 frames are requested between two hashes, so equal hashes mean they left the hashed
    // state alone, while the unchanged counter shows that no logic step ran.
    auto hashes = answersOf(driver, {"hash", "frames 30", "hash"});
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(director->getTotalFrames(), stopped) << "frames pass without a logic step";
    EXPECT_EQ(hashes[0], hashes[1]);
    answersOf(driver, {"foreground", "frames 3"});
    // The frames passed in the background are not made up later. With a baseline of 2, the count
    // must now be 5, not 35.
    EXPECT_EQ(director->getTotalFrames(), stopped + 3);
}

// Layouts match the desktop: the headless host measures pictures and text with the same
// codec and font engine, whatever font name the game asks for.
TEST_F(HeadlessGameTest, PicturesAndTextAreMeasuredAsOnTheDesktop) {
    headless::HeadlessGame game(testsupport::gameOptions(dir));
    ASSERT_TRUE(game.launched());
    // Both pointers are asserted before use, because the decoder is called directly below and a
    // null one would crash the test.
    ASSERT_NE(s2d::backend().images, nullptr);
    ASSERT_NE(s2d::backend().fonts, nullptr);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(s2d::FileUtils::instance().getFileData("ui/images/logo.png", bytes));
    // The picture is decoded here separately from the sprite, giving its size in pixels to hold
    // against the sprite's content size. The check that the width is above zero rules out two
    // empty sizes agreeing.
    s2d::ImageData decoded;
    ASSERT_TRUE(s2d::backend().images->decode(bytes, decoded));
    s2d::Sprite* logo = s2d::Sprite::create("ui/images/logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getContentSize(), s2d::Size(decoded.width, decoded.height));
    EXPECT_GT(decoded.width, 0);

    // Text needs a font file on the machine. The skip comes after the picture checks, so those
    // still run where no font is found.
    if (s2d::sdl::SdlFontEngine::findFontFile().empty()) GTEST_SKIP() << "no font here";
    // A second engine, built apart from the host's, supplies the expected size.
    s2d::sdl::SdlFontEngine desktopFonts;
    s2d::TextStyle style;
    style.fontSize = 30;
    for (const char* font : {"Arial-BoldMT", "Helvetica"}) {
        style.fontName = font;
        s2d::Label* label = s2d::Label::create("确定要退出吗？", font, 30);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), desktopFonts.measure("确定要退出吗？", style)) << font;
        // Equal sizes could still both be wrong, so this sets a floor. The text has seven
        // full-width characters at size 30, about 210 wide if each takes its full size; a width of
        // 120 or less would suggest that glyphs are missing.
        EXPECT_GT(label->getContentSize().width, 6 * 20.0f) << font;
    }
}

}  // namespace
