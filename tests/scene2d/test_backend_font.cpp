// Text through SDL2_ttf with the CJK font: sizes grow with the text, a box width wraps,
// Chinese is measured, alignment places the ink, and without any font text measures 0.
#include <gtest/gtest.h>

#include <cstdio>

#include "scene2d/backend/sdl/SdlFontEngine.h"
#include "scene2d/core/Log.h"

namespace {

using s2d::Size;
using s2d::TextAlignH;
using s2d::TextAlignV;
using s2d::TextStyle;
using s2d::sdl::SdlFontEngine;

TextStyle style(float size, Size dims = Size(), TextAlignH h = TextAlignH::Left,
                TextAlignV v = TextAlignV::Top) {
    TextStyle s;
    s.fontName = "Arial-BoldMT";
    s.fontSize = size;
    s.dimensions = dims;
    s.alignH = h;
    s.alignV = v;
    return s;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SdlFontEngine::findFontFile().empty()) GTEST_SKIP() << "no font on this machine";
    }
    SdlFontEngine fonts_;
};

TEST_F(FontTest, UsesTheCjkFontForEveryName) {
    EXPECT_NE(fonts_.fontPath().find("wqy-microhei"), std::string::npos) << fonts_.fontPath();
    TextStyle a = style(24), b = style(24);
    b.fontName = "Marker Felt";
    EXPECT_EQ(fonts_.measure("Velkarion", a), fonts_.measure("Velkarion", b));
}

TEST_F(FontTest, WidthGrowsWithTheTextAndHeightWithTheSize) {
    Size one = fonts_.measure("W", style(20));
    Size four = fonts_.measure("WWWW", style(20));
    Size big = fonts_.measure("W", style(40));
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    EXPECT_GT(four.width, 3 * one.width);
    EXPECT_EQ(four.height, one.height);
    EXPECT_GT(big.height, 1.5f * one.height);
    EXPECT_GT(big.width, one.width);
    // An explicit line break makes a second line as tall as the first.
    Size two = fonts_.measure("WWWW\nW", style(20));
    EXPECT_EQ(two.width, four.width);
    EXPECT_GT(two.height, 1.8f * one.height);
}

TEST_F(FontTest, ChineseTextMeasuresNonZero) {
    Size quit = fonts_.measure("确定要退出吗？", style(24));
    Size one = fonts_.measure("确", style(24));
    EXPECT_GT(one.width, 10);
    EXPECT_GT(quit.width, 6 * one.width);
    EXPECT_GT(quit.height, 20);
}

TEST_F(FontTest, ABoxWidthWrapsBetweenWordsAndBetweenCjkCharacters) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"words", "the quick brown fox jumps over the lazy dog"},
        {"chinese", "确定要退出吗确定要退出吗确定要退出吗"},
        {"one long word", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        Size line = fonts_.measure(c.text, style(20));
        ASSERT_GT(line.width, 150) << c.name;
        Size wrapped = fonts_.measure(c.text, style(20, Size(120, 0)));
        EXPECT_EQ(wrapped.width, 120) << c.name;
        EXPECT_GT(wrapped.height, 2 * line.height) << c.name << ": it did not wrap";

        s2d::ImageData img;
        ASSERT_TRUE(fonts_.render(c.text, style(20, Size(120, 0)), img)) << c.name;
        EXPECT_EQ(img.width, 120) << c.name;
        EXPECT_EQ(static_cast<float>(img.height), wrapped.height) << c.name;
    }
    // A fixed box keeps its size whatever the text.
    EXPECT_EQ(fonts_.measure("short", style(20, Size(200, 90))), Size(200, 90));
}

// Where the ink of a small text sits in a big box: the mean column and row of alpha.
struct Ink {
    float x = 0, y = 0;
    bool any = false;
};
Ink inkCentre(const s2d::ImageData& img) {
    double sx = 0, sy = 0, sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            EXPECT_EQ(p[0], 255);  // white everywhere: the node's colour tints it
            sx += x * p[3];
            sy += y * p[3];
            sum += p[3];
        }
    Ink ink;
    if (sum > 0) ink = {static_cast<float>(sx / sum), static_cast<float>(sy / sum), true};
    return ink;
}

TEST_F(FontTest, AlignmentPlacesTheTextInTheBox) {
    struct Case {
        TextAlignH h;
        TextAlignV v;
        float fx, fy;  // expected ink centre as a fraction of the box
    };
    const Case cases[] = {
        {TextAlignH::Left, TextAlignV::Top, 0.1f, 0.15f},
        {TextAlignH::Center, TextAlignV::Center, 0.5f, 0.5f},
        {TextAlignH::Right, TextAlignV::Bottom, 0.9f, 0.85f},
        {TextAlignH::Right, TextAlignV::Top, 0.9f, 0.15f},
    };
    const Size box(300, 200);
    for (const Case& c : cases) {
        s2d::ImageData img;
        ASSERT_TRUE(fonts_.render("OK", style(24, box, c.h, c.v), img));
        ASSERT_EQ(img.width, 300);
        ASSERT_EQ(img.height, 200);
        Ink ink = inkCentre(img);
        ASSERT_TRUE(ink.any);
        EXPECT_NEAR(ink.x / box.width, c.fx, 0.08f) << int(c.h) << "/" << int(c.v);
        EXPECT_NEAR(ink.y / box.height, c.fy, 0.08f) << int(c.h) << "/" << int(c.v);
    }
}

TEST(FontEngineWithoutFont, MeasuresZeroAndRendersNothing) {
    s2d::LogCapture capture;
    SdlFontEngine fonts{std::string()};
    EXPECT_EQ(fonts.measure("hello", style(20)).width, 0);
    EXPECT_EQ(fonts.measure("hello", style(20, Size(100, 30))), Size(100, 30));
    s2d::ImageData img;
    EXPECT_FALSE(fonts.render("hello", style(20), img));
    EXPECT_TRUE(capture.contains("no font"));
}

// The Latin font of the game's content draws every text it has all the letters of; a text with
// a character it lacks (Chinese) keeps the CJK font, whole.
TEST_F(FontTest, APreferredFontDrawsTheTextsItCovers) {
    const std::string latin = VELK_RESOURCES_DIR "/fonts/Play-Bold.ttf";
    if (std::FILE* f = std::fopen(latin.c_str(), "rb")) {
        std::fclose(f);
    } else {
        GTEST_SKIP() << "no Latin font in the content";
    }
    SdlFontEngine fonts;
    const Size cjkWide = fonts.measure("Main Menu", style(24));
    const Size cjkQuit = fonts.measure("确定要退出吗？", style(24));
    fonts.setPreferredFont(latin);
    struct Case {
        const char* text;
        bool latin;
    };
    const Case cases[] = {
        {"Main Menu", true},
        {"Sound off\nSound on\t!", true},
        {"1. Move: hold the screen (50%)", true},
        {"确定要退出吗？", false},
        {"OK 确定", false},
        {"Crystals \xE2\x80\x94 500", true},  // an em dash: Play has it
    };
    for (const Case& c : cases)
        EXPECT_EQ(fonts.fontPathFor(c.text), c.latin ? latin : fonts.fontPath()) << c.text;
    EXPECT_NE(fonts.measure("Main Menu", style(24)).width, cjkWide.width);
    EXPECT_EQ(fonts.measure("确定要退出吗？", style(24)), cjkQuit);
    s2d::ImageData img;
    EXPECT_TRUE(fonts.render("Main Menu", style(24), img));
    EXPECT_EQ(static_cast<float>(img.width), fonts.measure("Main Menu", style(24)).width);

    // Without a preferred font again: the CJK font for everything.
    fonts.setPreferredFont("");
    EXPECT_EQ(fonts.fontPathFor("Main Menu"), fonts.fontPath());
    EXPECT_EQ(fonts.measure("Main Menu", style(24)), cjkWide);
}

TEST_F(FontTest, EmptyTextRendersNothing) {
    s2d::ImageData img;
    EXPECT_FALSE(fonts_.render("", style(20), img));
    EXPECT_EQ(fonts_.measure("", style(20)).width, 0);
}

}  // namespace
