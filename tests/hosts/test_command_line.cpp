// The built program's command line as a player meets it: what a bad option, a missing display
// or content folder, --version and --help print and the exit status they give; and which log
// lines reach standard error by default and with --verbose or VELKARION_LOG=debug.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "program_run.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Starts the built program in a shell and checks its exit status and both output streams against
// what a user should see. runWith() does each run: it writes the standard input to a file, sends
// both outputs to files in the test's temporary folder and returns their text with the status. The
// tests then compare whole texts, single lines or fragments. Helpers set up the harder situations:
// a program with no content near it, and a content folder that lacks one file.
struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string program() {
    return std::string(VELK_BINARY_DIR) + "/velkarion";
}

// `env` (shell assignments and `env -u` words) and `args` on the shell's line; standard input
// from `input`; both outputs kept.
Outcome runWith(const testsupport::TempDir& dir, const std::string& env, const std::string& exe,
                const std::string& args, const std::string& input = "") {
    // Input comes from a file even when it is empty, so a program that reads commands meets the
    // end of input at once and does not wait on the terminal.
    EXPECT_TRUE(dir.write("input.txt", input));
    // The `env` words come first because `env` takes its -u options only ahead of the assignments.
    // Both outputs are redirected inside the command, so the lines runCommand() collects stay
    // empty and only its status is used.
    testsupport::ProgramOutcome o =
        testsupport::runCommand("env " + env + " SDL_AUDIODRIVER=dummy '" + exe + "' " + args +
                                " < '" + dir.file("input.txt") + "' > '" + dir.file("out.txt") +
                                "' 2> '" + dir.file("err.txt") + "'");
    // The next run in the same folder overwrites these files, so their text is read out here.
    return {o.status, testsupport::readFile(dir.file("out.txt")),
            testsupport::readFile(dir.file("err.txt"))};
}

// A last line without a newline still counts, while a closing newline adds no empty line: "a\nb"
// and "a\nb\n" both give two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

// A copy of the program in `dir`/bin with no content anywhere near it.
std::string lonelyProgram(const testsupport::TempDir& dir) {
    std::error_code ec;
    fs::create_directories(dir.file("bin"), ec);
    const std::string copy = dir.file("bin/velkarion");
    // A hard link has a path of its own, where a symbolic link could be resolved back to the build
    // folder and its content.
    fs::create_hard_link(program(), copy, ec);
    // Hard links cannot cross file systems, so a temporary folder on another one needs a real
    // copy. The copy sets `ec` anew, so the check below fails only when both ways failed.
    if (ec) fs::copy_file(program(), copy, ec);
    EXPECT_FALSE(ec) << ec.message();
    return copy;
}

// Status 2 stands for a request that cannot be met as written, status 1 for surroundings that do
// not allow a start. The usage text follows only when the command line itself is malformed; a
// well-formed language that the content lacks gets status 2 but a single line.
TEST(CommandLine, BadStartsSayWhyInOneLineWithTheirStatus) {
    testsupport::TempDir dir;
    const std::string settings = "--settings '" + dir.file("s.xml") + "'";
    // SDL_VIDEODRIVER is removed as well, since a value set on the test machine could choose a
    // driver that needs no display.
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const struct {
        const char* name;
        std::string env, args;
        int status;
        const char* firstLine;  // a regular expression for the first line of standard error
        bool usage;             // the usage follows on standard error
    } cases[] = {
        {"unknown option", "", "--fast", 2, "velkarion: unknown option '--fast'", true},
        {"a word that is no option", "", "play", 2, "velkarion: unknown option 'play'", true},
        {"bad value", "", "--sound loud", 2, "velkarion: --sound takes on or off, not 'loud'",
         true},
        {"missing value", "", "--seed", 2, "velkarion: --seed needs a value \\(N\\)", true},
        {"bad window", "", "--window 0x9", 2, "velkarion: --window takes WIDTHxHEIGHT.*", true},
        {"headless unknown option", "", "--headless --fast", 2,
         "velkarion: unknown option '--fast'", true},
        {"headless bad value", "", "--headless --audio loud", 2,
         "velkarion: --audio takes sdl or none, not 'loud'", true},
        {"not a language code", "", "--language english", 2,
         "velkarion: --language takes a language code such as zh or en, not 'english'", true},
        {"headless language the content lacks", "", "--headless --language fr " + settings, 2,
         "velkarion: --language fr: the content has no such language \\(zh en\\)", false},
        {"no display", noDisplay, settings, 1,
         "velkarion: no display to open the window on \\(neither DISPLAY nor WAYLAND_DISPLAY is "
         "set\\)",
         false},
        {"an unreachable display",
         "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9876 "
         "XDG_RUNTIME_DIR='" +
             dir.path() + "'",
         settings, 1, "velkarion: cannot reach the display DISPLAY=:9876", false},
        {"content folder given but missing", "", "--resources '" + dir.file("nowhere") + "'", 1,
         "velkarion: the content folder .*/nowhere does not exist", false},
        {"headless content folder given but missing", "",
         "--headless --resources '" + dir.file("nowhere") + "'", 1,
         "velkarion: the content folder .*/nowhere does not exist", false},
    };
    for (const auto& c : cases) {
        Outcome r = runWith(dir, c.env, program(), c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        std::vector<std::string> err = lines(r.err);
        // Stops here on empty output, because err[0] below would read past the end of the vector.
        ASSERT_FALSE(err.empty()) << c.name;
        // regex_match must cover the whole line, so extra words fail the case; patterns for
        // messages with a variable part therefore use .* and literal brackets are escaped.
        EXPECT_TRUE(std::regex_match(err[0], std::regex(c.firstLine))) << c.name << ": " << err[0];
        if (c.usage) {
            EXPECT_NE(r.err.find("Usage: velkarion"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(err.size(), 1u) << c.name << ": one line\n" << r.err;
        }
        EXPECT_EQ(r.out, "") << c.name;
    }
}

// Both the windowed and the headless start must fail with one line that names the two places
// searched and the option that helps.
TEST(CommandLine, WithoutContentAnywhereItNamesWhereItLooked) {
    testsupport::TempDir dir;
    const std::string lonely = lonelyProgram(dir);
    const std::string bin = fs::path(lonely).parent_path().string();
    // For a program at T/bin/velkarion this is T/share/velkarion, beside the bin folder; the other
    // place is T/bin/Resources.
    const std::string share = fs::path(bin).parent_path().string() + "/share/velkarion";
    for (const char* host : {"", "--headless"}) {
        // The offscreen driver lets the windowed start do without a display, so the missing
        // content is what it reports.
        Outcome r = runWith(dir, "SDL_VIDEODRIVER=offscreen", lonely,
                            std::string(host) + " --settings '" + dir.file("s.xml") + "'");
        EXPECT_EQ(r.status, 1) << host << r.err;
        ASSERT_EQ(lines(r.err).size(), 1u) << host << r.err;
        EXPECT_NE(r.err.find(share), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(bin + "/Resources"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--resources"), std::string::npos) << "says the way out: " << r.err;
    }
}

TEST(CommandLine, VersionAndHelpGoToStandardOutput) {
    testsupport::TempDir dir;
    // The newline is part of the pattern, so the version must be the entire output, on one line.
    const std::regex version("velkarion [0-9]+\\.[0-9]+\\.[0-9]+\n");
    for (const char* args : {"--version", "--headless --version"}) {
        Outcome r = runWith(dir, "", program(), args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_TRUE(std::regex_match(r.out, version)) << args << ": " << r.out;
        EXPECT_EQ(r.err, "") << args;
    }
    // The pattern alone would accept two different numbers; this makes both modes report the same
    // one.
    EXPECT_EQ(runWith(dir, "", program(), "--version").out,
              runWith(dir, "", program(), "--headless --version").out);

    const struct {
        const char* args;
        const char* mentions;
    } help[] = {
        {"--help", "--screenshot FILE"},
        {"-h", "F11 fullscreen"},
        {"--headless --help", "battle STAGE PLANE MODE"},
    };
    for (const auto& c : help) {
        Outcome r = runWith(dir, "", program(), c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args;
        EXPECT_NE(r.out.find("--verbose"), std::string::npos) << c.args;
        EXPECT_EQ(r.err, "") << c.args;
    }
}

// The built content with one data file taken away (every other entry linked in).
std::string resourcesWithout(const testsupport::TempDir& dir, const std::string& missing) {
    // Files are linked by the path the iteration gives, so VELK_RESOURCES_DIR must be absolute: a
    // relative link target would be looked up from the link's own folder. Call this once per
    // temporary folder, because a link that already exists is an error.
    const fs::path from(VELK_RESOURCES_DIR), to(dir.file("Resources"));
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            // Folders are made for real and not linked, so that one file can be left out of them.
            // The iterator yields a folder before its contents, so it exists when its files are
            // linked.
            fs::create_directories(to / rel, ec);
        } else if (rel != missing) {
            fs::create_symlink(entry.path(), to / rel, ec);
        }
        EXPECT_FALSE(ec) << rel << ": " << ec.message();
    }
    return to.string();
}

// Each case plays the same short battle with the wave file gone. Traces must appear or stay away
// as the case says, but the warning must come through every time, and the run must still end with
// status 0.
TEST(CommandLine, TracesOnlyWhenAskedWarningsAlways) {
    testsupport::TempDir dir;
    const std::string resources = resourcesWithout(dir, "scripts/trigger1.d");
    // Only the scene command prints to standard output, which is why the whole of it can be
    // compared with one line below.
    const std::string script = "seconds 3\nbattle 1 0 0\nseconds 5\nscene\nquit\n";
    // A trace of the stage script, one of the start-up and the warning for the lost wave file.
    const std::string trace = "读取关卡lua scripts/pass1.lua";
    const std::string startUp = "frameSize.width = 480";
    const std::string warning = "warning: waves: cannot read scripts/trigger1.d";
    // The first two cases remove VELKARION_LOG so that a value from the tester's own environment
    // cannot change the result.
    const struct {
        const char* name;
        std::string env, args;
        bool traces;
    } cases[] = {
        {"quiet by default", "-u VELKARION_LOG", "", false},
        {"--verbose", "-u VELKARION_LOG", "--verbose", true},
        {"VELKARION_LOG=debug", "VELKARION_LOG=debug", "", true},
        {"VELKARION_LOG=warning", "VELKARION_LOG=warning", "", false},
    };
    for (const auto& c : cases) {
        // Each case gets a settings file named after it, so nothing one run saves can reach the
        // next.
        Outcome r = runWith(dir, c.env, program(),
                            "--headless --resources '" + resources + "' --settings '" +
                                dir.file(std::string(c.name) + ".xml") + "' " + c.args,
                            script);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(r.out, "{\"scene\":1}\n") << c.name;
        // Comparing two booleans checks both directions: the trace has to be there when asked for
        // and absent otherwise.
        EXPECT_EQ(r.err.find(trace) != std::string::npos, c.traces) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find(startUp) != std::string::npos, c.traces) << c.name;
        EXPECT_NE(r.err.find(warning), std::string::npos) << c.name << "\n" << r.err;
    }
    // An unknown level name is reported on standard error, with the value repeated as it was
    // given.
    Outcome odd = runWith(dir, "VELKARION_LOG=chatty", program(), "--headless", "quit\n");
    EXPECT_NE(odd.err.find("warning: VELKARION_LOG=chatty is not a log level"), std::string::npos)
        << odd.err;
}

}  // namespace
