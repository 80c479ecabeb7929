// The HUD on the real battle, driven through the headless program: the pause button freezes
// the stage, sound off is stored, and the stage moves again exactly 3 s after continue.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

using nlohmann::json;

// Runs the headless program on `script` with the built resources and a fresh settings file;
// returns its answers, one JSON object per line.
std::vector<json> runScript(const std::string& script) {
    testsupport::TempDir dir;
    EXPECT_TRUE(dir.write("script.txt", script));
    std::string command = std::string("SDL_AUDIODRIVER=dummy '") + VELK_BINARY_DIR +
                          "/velkarion' --headless --resources '" + VELK_RESOURCES_DIR +
                          "' --settings '" + dir.file("settings.xml") + "' --script '" +
                          dir.file("script.txt") + "' 2>/dev/null";
    std::vector<json> answers;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return answers;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        answers.push_back(json::parse(line, nullptr, false));
        line.clear();
    }
    pclose(pipe);
    return answers;
}

const json* childOfClass(const json& node, const std::string& cls) {
    for (const json& child : node["children"])
        if (child["class"] == cls) return &child;
    return nullptr;
}

// The y of the battle's first background picture (it scrolls while the stage runs).
double backgroundY(const json& battle) {
    return battle["children"].at(0)["y"].get<double>();
}

TEST(HudOnTheBattle, PauseSoundOffAndContinueThreeSecondsLater) {
    auto tapAt = [](const char* xy) {
        return std::string("touch down ") + xy + "\ntouch up " + xy + "\n";
    };
    std::string script = "set have_teach false\nbattle 1 2 0\nseconds 4\nscene\n";
    script += tapAt("470 790") + "frames 1\ndump 100\n";  // pause
    script += "frames 30\ndump 100\n";
    script += tapAt("240 410") + "frames 1\nget audio_on\nget effect_on\n";  // sound off
    script += tapAt("240 510") + "frames 179\ndump 100\n";                   // continue
    script += "frames 1\ndump 100\nframes 10\ndump 100\nquit\n";
    std::vector<json> out = runScript(script);
    ASSERT_EQ(out.size(), 8u);
    ASSERT_EQ(out[0]["scene"], 1) << "the battle did not start";

    const json& paused = out[1]["dump"];
    const json* hud = childOfClass(paused, "GamePlayUILayer");
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(childOfClass(*hud, "PauseLayer"), nullptr);
    EXPECT_EQ(backgroundY(out[2]["dump"]), backgroundY(paused));

    EXPECT_EQ(out[3]["value"], false);
    EXPECT_EQ(out[4]["value"], false);

    // 179 steps after the continue: still counting (the last number), still frozen.
    const json* counting =
        childOfClass(*childOfClass(out[5]["dump"], "GamePlayUILayer"), "TimerLayer");
    ASSERT_NE(counting, nullptr);
    bool showsOne = false;
    for (const json& child : (*counting)["children"])
        showsOne = showsOne || child.value("frame", "") == "pic_num_1.png";
    EXPECT_TRUE(showsOne);
    EXPECT_EQ(backgroundY(out[5]["dump"]), backgroundY(paused));

    // The 180th step resumes the stage: the count-down is gone and the background scrolls.
    EXPECT_EQ(childOfClass(*childOfClass(out[6]["dump"], "GamePlayUILayer"), "TimerLayer"),
              nullptr);
    EXPECT_NE(backgroundY(out[7]["dump"]), backgroundY(paused));
}

}  // namespace
