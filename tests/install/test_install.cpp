// `make install` as a packager runs it: the build installed into a staging folder (DESTDIR),
// then the installed program started from another folder, without --resources, as a player
// starts it from the menu; the menu entry, the AppStream metadata and the man page checked by
// Debian's validators where they are installed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/program_run.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Base name of the menu entry and the metadata under dist/; the first test spells the installed
// names out in full, so a new id has to be changed there too.
constexpr const char* kAppId = "org.velkarion.velkarion";
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The tool name goes into the shell line unquoted, so it has to be a plain word; the shell's own
// lookup answers with status 0 when the tool is found.
bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// `command` through the shell, both outputs kept (in files of `dir`).
Outcome run(const testsupport::TempDir& dir, const std::string& command,
            const std::string& input = "") {
    // Input comes from a file, so a command that reads its standard input meets the end of the
    // file instead of waiting at a terminal; with no `input` that end comes at once.
    EXPECT_TRUE(dir.write("stdin.txt", input));
    // The parentheses make the redirections cover a whole list such as "cd ... && env ...", and
    // keep a `cd` or `exit` inside it from reaching further. Each call overwrites the same three
    // files in `dir`, so the outputs are read back before returning.
    testsupport::ProgramOutcome o =
        testsupport::runCommand("(" + command + ") < '" + dir.file("stdin.txt") + "' > '" +
                                dir.file("stdout.txt") + "' 2> '" + dir.file("stderr.txt") + "'");
    return {o.status, testsupport::readFile(dir.file("stdout.txt")),
            testsupport::readFile(dir.file("stderr.txt"))};
}

// The build installed with PREFIX /usr into `root` (the manifest of a real `make install` in
// the build folder is left alone: this one goes to install_manifest_Unspecified.txt).
void installInto(const testsupport::TempDir& root) {
    // DESTDIR is put in front of the prefix, so the program lands in stage/usr/bin, while run()'s
    // own text files stay beside the stage folder and not in it.
    Outcome o = run(root, "DESTDIR='" + root.file("stage") + "' cmake --install '" +
                              VELK_BINARY_DIR + "' --prefix /usr --component Unspecified");
    // A fatal assertion needs a void function and leaves only this helper; the calling test goes
    // on to its next line.
    ASSERT_EQ(o.status, 0) << o.out << o.err;
}

// Width and height of a PNG file from its header; 0 x 0 when it is not one.
std::pair<int, int> pngSize(const std::string& path) {
    const std::string b = testsupport::readFile(path);
    // The width sits at byte 16 and the height at byte 20, four bytes each, so 24 bytes are the
    // least that can be read.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    // Big-endian, as PNG stores its numbers. The casts matter where char is signed: 480 is 00 00
    // 01 E0, and E0 has to count as 224 (256 + 224), not as -32.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(b[at]) << 24) |
               (static_cast<unsigned char>(b[at + 1]) << 16) |
               (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

TEST(Install, PutsEveryPieceWhereTheDesktopLooks) {
    testsupport::TempDir root;
    installInto(root);
    const fs::path usr = root.file("stage/usr");
    const struct {
        const char* path;
        bool executable;
    } files[] = {
        {"bin/velkarion", true},
        {"share/velkarion/scripts/attribute_conf.d", false},
        {"share/velkarion/scripts/pass1.lua", false},
        {"share/velkarion/music/bg_music.ogg", false},
        {"share/velkarion/ui/images/logo.png", false},
        {"share/velkarion/icons/velkarion-64.png", false},
        {"share/applications/org.velkarion.velkarion.desktop", false},
        {"share/metainfo/org.velkarion.velkarion.metainfo.xml", false},
        {"share/man/man6/velkarion.6", false},
    };
    for (const auto& f : files) {
        const fs::path p = usr / f.path;
        // Fatal, because the permissions read next mean nothing for a file that is not there.
        ASSERT_TRUE(fs::is_regular_file(p)) << p;
        const bool x = (fs::status(p).permissions() & fs::perms::owner_exec) != fs::perms::none;
        EXPECT_EQ(x, f.executable) << p;
    }
    for (int size : kIconSizes) {
        const std::string icon =
            (usr / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) /
             "apps/velkarion.png")
                .string();
        // A missing or broken icon comes back as 0 x 0, which matches none of the sizes.
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
}

TEST(Install, TheInstalledProgramStartsFromAnyFolderWithItsOwnContent) {
    testsupport::TempDir root, elsewhere;
    installInto(root);
    const std::string program = root.file("stage/usr/bin/velkarion");
    // Ends in `env` on purpose: the callers append NAME=value pairs and the program, which env
    // takes in that order. Dropping VELKARION_LOG keeps the tester's own setting away from a
    // program whose error output must be empty.
    const std::string in = "cd '" + elsewhere.path() + "' && env -u VELKARION_LOG ";

    // The driver: the main menu, then a battle, with not one warning about missing content.
    Outcome headless = run(elsewhere,
                           in + "SDL_AUDIODRIVER=dummy '" + program + "' --headless --settings '" +
                               elsewhere.file("h.xml") + "'",
                           "seconds 4\nscene\nbattle 1 0 0\nseconds 6\nscene\nquit\n");
    EXPECT_EQ(headless.status, 0) << headless.err;
    // One line for each `scene` command, compared whole: 0 in the menu, 1 once the battle runs.
    // Any further output fails the test as well.
    EXPECT_EQ(headless.out, "{\"scene\":0}\n{\"scene\":1}\n");
    EXPECT_EQ(headless.err, "") << "the content was all there";

    // The window (offscreen): a picture of the main menu.
    Outcome window = run(elsewhere, in + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                        program + "' --settings '" + elsewhere.file("w.xml") +
                                        "' --window 480x800 --screenshot menu.png --frames 300");
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.err, "");
    // The screenshot's relative name resolves in `elsewhere` because of the `cd`; its size has to
    // be that of --window.
    EXPECT_EQ(pngSize(elsewhere.file("menu.png")), std::make_pair(480, 800));
}

TEST(Install, TheWindowShowsTheIconAndTheMenuEntrysClass) {
    // The first tool not found ends the test as skipped, before anything is installed.
    for (const char* tool : {"Xvfb", "xdotool", "xprop"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    testsupport::TempDir root, elsewhere;
    installInto(root);
    const std::string source = VELK_SOURCE_DIR;
    Outcome o =
        run(elsewhere, "'" + source + "/tests/support/on_xvfb.sh' '" + source +
                           "/tests/install/window_icon.sh' '" +
                           root.file("stage/usr/bin/velkarion") + "' '" + elsewhere.path() + "'");
    EXPECT_EQ(o.status, 0) << o.out << o.err;
}

// Points into the source tree, so the tests below read these files as they are kept there, not the
// staged copies.
const std::string kDist = std::string(VELK_SOURCE_DIR) + "/dist/";

TEST(Install, TheValidatorsAcceptTheMenuEntryMetadataAndManPage) {
    testsupport::TempDir dir;
    const struct {
        const char* tool;
        // For the two commands with `grep .`, silence is the pass mark: any line printed makes
        // grep succeed and the shell exit with 1, and no output leads to exit 0. The tool's own
        // status is lost in the pipe. appstreamcli is judged by its exit status instead.
        std::string command;
    } checks[] = {
        {"desktop-file-validate",
         "desktop-file-validate '" + kDist + kAppId + ".desktop' 2>&1 | grep . && exit 1; exit 0"},
        {"appstreamcli",
         "appstreamcli validate --no-net --pedantic '" + kDist + kAppId + ".metainfo.xml'"},
        {"groff", "LC_ALL=C.UTF-8 groff -man -ww -z '" + kDist +
                      "velkarion.6' 2>&1 | grep . && "
                      "exit 1; exit 0"},
    };
    int ran = 0;
    for (const auto& c : checks) {
        if (!onPath(c.tool)) continue;
        ++ran;
        Outcome o = run(dir, c.command);
        EXPECT_EQ(o.status, 0) << c.tool << ":\n" << o.out << o.err;
    }
    // One validator is enough for the test to count; it is skipped only when the loop ran none.
    if (ran == 0) GTEST_SKIP() << "none of the validators is installed";
}

// Whether the roff `text` names `option` ("--name", written "\\-\\-name" there).
bool mentions(const std::string& text, const std::string& option) {
    // Every hyphen is escaped, not just the leading two, because the search is for the exact roff
    // spelling.
    std::string roff;
    for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return text.find(roff) != std::string::npos;
}

TEST(Install, TheManPageAndMetadataKeepUpWithTheProgram) {
    const std::string page = testsupport::readFile(kDist + "velkarion.6");
    ASSERT_FALSE(page.empty());
    DesktopOptions desktop;
    headless::HeadlessOptions scratch;
    std::vector<cli::Option> options = desktop.table();
    for (cli::Option& o : headless::headlessOptionTable(scratch)) options.push_back(o);
    for (const cli::Option& o : options) {
        std::string names = o.name;
        // Splits alternatives at '|'. For "-h|--help" the first turn takes "-h" (bar 2) and moves
        // start to 3; the second finds no bar, so substr runs to the end, gives "--help" and the
        // loop stops.
        for (size_t start = 0;;) {
            const size_t bar = names.find('|', start);
            const std::string name = names.substr(start, bar - start);
            EXPECT_TRUE(mentions(page, name)) << "the man page does not describe " << name;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }

    testsupport::TempDir dir;
    Outcome v = run(dir, std::string("'") + VELK_BINARY_DIR + "/velkarion' --version");
    std::smatch m;
    // The match covers the whole output, so --version has to print this single line and nothing
    // else.
    ASSERT_TRUE(std::regex_match(v.out, m, std::regex("velkarion (.*)\n"))) << v.out;
    const std::string version = m[1];
    EXPECT_NE(page.find("\"velkarion " + version + "\""), std::string::npos)
        << "the man page's header names version " << version;
    const std::string meta = testsupport::readFile(kDist + kAppId + ".metainfo.xml");
    std::smatch release;
    // The search stops at the first release element, so the newest release has to stand first in
    // the metadata.
    ASSERT_TRUE(std::regex_search(meta, release, std::regex("<release version=\"([^\"]*)\"")));
    EXPECT_EQ(release[1], version) << "the newest release in the metadata";
}

}  // namespace
