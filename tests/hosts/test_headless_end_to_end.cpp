// The built program with --headless: scripts on standard input or from a file, its answers on
// standard output and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

using Outcome = testsupport::ProgramOutcome;

// Runs the program through the shell with `args`, standard input from `input` (written to a
// file first), standard error dropped.
Outcome runProgram(const testsupport::TempDir& dir, const std::string& args,
                   const std::string& input = "") {
    // The input file is written even when `input` is empty. A test that passes --script then gives
    // the program an empty standard input, not whatever the test runner's own input happens to be.
    std::string in = dir.file("input.txt");
    EXPECT_TRUE(dir.write("input.txt", input));
    // `args` goes into the shell line as it stands, so callers put the single quotes round their
    // own paths. With standard error dropped, `out.lines` holds standard output alone and tests
    // can count and index the answers.
    return testsupport::runCommand(std::string("SDL_AUDIODRIVER=dummy '") + VELK_BINARY_DIR +
                                   "/velkarion' --headless " + args + " < '" + in +
                                   "' 2>/dev/null");
}

// Settings live in the test's own directory and are only named here, not created. A test that
// writes no settings.xml first therefore starts the program without saved progress.
std::string gameArgs(const testsupport::TempDir& dir) {
    return std::string("--resources '") + VELK_RESOURCES_DIR + "' --settings '" +
           dir.file("settings.xml") + "'";
}

TEST(HeadlessProgram, FreshStartAnswersSceneAndProgress) {
    testsupport::TempDir dir;
    // Five commands give three lines: `frames` and `quit` print nothing, so `scene` and the two
    // `get` answers land at indexes 0, 1 and 2.
    Outcome out = runProgram(dir, gameArgs(dir),
                             "frames 1\nscene\nget diamond_count\nget open_pass_0\nquit\n");
    EXPECT_EQ(out.status, 0);
    ASSERT_EQ(out.lines.size(), 3u);
    // Both sides are parsed before comparing, so spacing and the order of keys in the printed line
    // don't matter, only the values and their types.
    EXPECT_EQ(json::parse(out.lines[0]), json::parse(R"({"scene":5})"));
    EXPECT_EQ(json::parse(out.lines[1]), json::parse(R"({"key":"diamond_count","value":500})"));
    EXPECT_EQ(json::parse(out.lines[2]), json::parse(R"({"key":"open_pass_0","value":true})"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("settings.xml")))
        << "the start-up writes the progress file";
}

TEST(HeadlessProgram, UnknownCommandAnswersAnErrorAndExitsTwo) {
    testsupport::TempDir dir;
    // The script has no `quit`, so the end of the input ends the run. The refused line is quoted
    // back whole, argument included, and the later successful `scene` does not reset the exit
    // status to 0.
    Outcome out = runProgram(dir, gameArgs(dir), "frames 1\njump 3\nscene\n");
    EXPECT_EQ(out.status, 2);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(json::parse(out.lines[0]), json::parse(R"({"error":"unknown command: jump 3"})"));
    EXPECT_TRUE(json::parse(out.lines[1]).contains("scene")) << "the script goes on after it";
}

TEST(HeadlessProgram, SameSeedAndScriptGiveTheSameHash) {
    // Each run gets a directory of its own. Sharing one would let the second run start from the
    // progress file the first one wrote, and the two states could differ for a reason other than
    // the seed or the script.
    testsupport::TempDir first, second;
    std::string script = std::string("--script '") + VELK_SOURCE_DIR +
                         "/tests/hosts/scripts/menu_walk.txt' --seed 7";
    Outcome a = runProgram(first, gameArgs(first) + " " + script);
    Outcome b = runProgram(second, gameArgs(second) + " " + script);
    EXPECT_EQ(a.status, 0);
    // Asserted before indexing, since reading past the end would crash the test. Only the first
    // run is counted; the comparison with `b.lines` below covers the second.
    ASSERT_EQ(a.lines.size(), 3u);
    EXPECT_EQ(a.lines, b.lines) << "hashes and the dump agree line for line";
    EXPECT_TRUE(json::parse(a.lines[0]).contains("hash"));
    EXPECT_TRUE(json::parse(a.lines[1]).contains("dump"));
}

TEST(HeadlessProgram, HelpAndBadOptions) {
    testsupport::TempDir dir;
    // No resources or settings are given here, so the help has to come out without a game being
    // started from them.
    Outcome help = runProgram(dir, "--help");
    EXPECT_EQ(help.status, 0);
    std::string text;
    for (const auto& l : help.lines) text += l + "\n";
    for (const char* word :
         {"frames N", "host quit yes|none", "key back|menu|up|down|left|right|confirm",
          "dump [TAG/TAG/...]", "get KEY", "set KEY", "hash", "battle STAGE PLANE MODE",
          "autopilot on|off", "exit status 2"})
        EXPECT_NE(text.find(word), std::string::npos) << word;

    // Both refusals share status 2 with an unknown script command: a seed that is no number, and a
    // script path in the fresh directory where no such file was written.
    EXPECT_EQ(runProgram(dir, "--seed x").status, 2);
    EXPECT_EQ(runProgram(dir, "--script '" + dir.file("missing.txt") + "'").status, 2);
}

// A copy of the game already running on the same settings file holds its lock: a second one,
// window or headless, says so and ends with status 1 without touching the file.
TEST(HeadlessProgram, ASecondCopyOnTheSameSettingsFileEnds) {
    testsupport::TempDir dir;
    const std::string saved = "<settings><int key=\"diamond_count\" value=\"777\"/></settings>";
    ASSERT_TRUE(dir.write("settings.xml", saved));
    // This process plays the first copy by taking the lock itself, on a file named after the
    // settings file with `.lock` added. A flock lock belongs to the open file description, so
    // O_CLOEXEC matters: the commands started below must not inherit the descriptor and share the
    // lock.
    int running = ::open(dir.file("settings.xml.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(running, 0);
    // LOCK_NB makes a lock held elsewhere fail the test at once instead of hanging it.
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
    // The script would turn the saved 777 into 1. If the headless copy got as far as running it,
    // the file comparison in the loop would show it.
    ASSERT_TRUE(dir.write("input.txt", "frames 1\nset diamond_count 1\nquit\n"));
    const std::string settings = " --settings '" + dir.file("settings.xml") + "'";
    const std::string program = std::string("SDL_AUDIODRIVER=dummy '") + VELK_BINARY_DIR +
                                "/velkarion' --resources '" + VELK_RESOURCES_DIR + "'" + settings;
    struct Case {
        const char* what;
        std::string command;
        const char* says;
    };
    // These commands are built by hand because `runProgram` drops standard error, and the refusal
    // must be found whichever stream it is printed on. The window case draws offscreen and is
    // limited to one frame, so it needs no display and would end even if it were not refused.
    const Case cases[] = {
        {"headless", program + " --headless < '" + dir.file("input.txt") + "' 2>&1",
         "is in use by another running copy of the game"},
        {"window",
         "SDL_VIDEODRIVER=offscreen " + program + " --screenshot '" + dir.file("shot.png") +
             "' --frames 1 2>&1",
         "the game is already running"},
    };
    for (const Case& c : cases) {
        Outcome out = testsupport::runCommand(c.command);
        EXPECT_EQ(out.status, 1) << c.what;
        std::string text;
        for (const std::string& line : out.lines) text += line + "\n";
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
        // The whole text is compared, so even rewriting the same progress in another layout counts
        // as touching the file.
        EXPECT_EQ(testsupport::readFile(dir.file("settings.xml")), saved) << c.what;
    }
    ::close(running);  // the first copy ends
    // Closing the only descriptor released the lock, so the same command and script now run
    // through. This shows that the refusals came from the lock and not from the command line, and
    // that a leftover lock file alone blocks nothing.
    Outcome after = testsupport::runCommand(program + " --headless < '" + dir.file("input.txt") +
                                            "' 2>/dev/null");
    EXPECT_EQ(after.status, 0);
    // The 777 has become 1 on disk, which also shows that a value changed by `set` is saved by the
    // time the program ends.
    EXPECT_NE(testsupport::readFile(dir.file("settings.xml")).find("\"diamond_count\" value=\"1\""),
              std::string::npos);
}

}  // namespace
