// The desktop host in a real X window (Xvfb, SDL_AUDIODRIVER=dummy), driven by real X input
// events: from launch through the menus into a battle, steered, paused with P and resumed, the
// window made smaller (and opened at that size again by the next start).
// The screenshots stay in the build folder (real-window/*.png); the input the window recorded
// must replay in the headless driver to the states the window had. Skipped where Xvfb,
// xdotool or ImageMagick's import is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/TempDir.h"

namespace {

// real_window.sh's `flow` on an Xvfb of its own, leaving its files in the build folder's `out`.
testsupport::ProgramOutcome runFlow(const std::string& out, const std::string& flow) {
    const std::string source = VELK_SOURCE_DIR;
    return testsupport::runCommand("'" + source + "/tests/support/on_xvfb.sh' '" + source +
                                   "/tests/hosts/real_window.sh' '" + VELK_BINARY_DIR +
                                   "/velkarion' '" + VELK_RESOURCES_DIR + "' '" + out + "' " +
                                   flow + " 2>&1");
}

// The recording in `out` replays in the headless driver to every state it checked.
void expectReplayMatches(const std::string& out) {
    testsupport::TempDir dir;
    testsupport::ProgramOutcome replayed = testsupport::replay(out + "/record.txt", dir.path());
    ASSERT_GT(replayed.lines.size(), 1u) << "the run takes more than a second";
    for (const auto& line : replayed.lines)
        EXPECT_EQ(nlohmann::json::parse(line).value("match", false), true) << line;
    EXPECT_EQ(replayed.status, 0);
}

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(RealWindow, LaunchIntoABattlePauseAndResumeByXInput) {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string out = std::string(VELK_BINARY_DIR) + "/real-window";
    testsupport::ProgramOutcome run = runFlow(out, "battle");
    std::string said;
    for (const auto& l : run.lines) said += l + "\n";
    ASSERT_EQ(run.status, 0) << said << "(see " << out << "/game.log and failed.png)";

    for (const char* shot : {"menu", "battle", "paused", "resumed", "resized"}) {
        std::string png = out + "/" + shot + ".png";
        ASSERT_TRUE(std::filesystem::exists(png)) << png;
        EXPECT_EQ(testsupport::readFile(png).compare(1, 3, "PNG"), 0) << png;
    }

    // The host's own frame times: every drawn frame worked and was presented at some pace.
    const nlohmann::json frames =
        nlohmann::json::parse(testsupport::readFile(out + "/frames.json"));
    EXPECT_GT(frames["frames"].get<int>(), 60);
    for (const char* part : {"work_ms", "presented_ms"}) {
        EXPECT_GT(frames[part]["p50"].get<double>(), 0) << part;
        EXPECT_LE(frames[part]["p50"].get<double>(), frames[part]["p99"].get<double>()) << part;
        EXPECT_LE(frames[part]["p99"].get<double>(), frames[part]["max"].get<double>()) << part;
    }

    expectReplayMatches(out);
}

// Under a window manager, keys only: the quit question drawn in the window, a battle paused
// by another window taking the focus and by minimising (the cursor shown and no music over the
// pause menu, hidden again in play), and the game quit from its own question.
TEST(RealWindow, UnderAWindowManagerFocusLossPausesAndTheQuitQuestionIsInTheWindow) {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox", "xmessage", "xprop"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string out = std::string(VELK_BINARY_DIR) + "/real-window-wm";
    testsupport::ProgramOutcome run = runFlow(out, "wm");
    std::string said;
    for (const auto& l : run.lines) said += l + "\n";
    ASSERT_EQ(run.status, 0) << said << "(see " << out << "/game.log and failed.png)";
    for (const char* shot : {"menu", "quit_question", "focus_lost", "restored"})
        EXPECT_TRUE(std::filesystem::exists(out + "/" + shot + ".png")) << shot;

    // The recording holds the loss of focus and replays to the window's states.
    const std::string record = testsupport::readFile(out + "/record.txt");
    EXPECT_NE(record.find("\nunfocus\n"), std::string::npos);
    expectReplayMatches(out);
}

}  // namespace
