// The headless host's process entry: options, the game, and the driver over the script.
#include "hosts/headless/HeadlessHost.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "hosts/CommandLine.h"
#include "hosts/ContentFolder.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/services/Settings.h"

namespace {

// Ends in a blank line, so the option lines can be appended directly.
const char* const kHeader = R"(velkarion --headless: the scripted driver (no window, no sound)

Usage: velkarion --headless [OPTION]...

)";

// Printed verbatim after the options by --help. This list is written by hand and not generated
// from Driver::commands(), so a command that is added or changed there needs its lines changed
// here too.
const char* const kCommands = R"(
Commands, one per line; '#' starts a comment, blank lines are skipped. Commands that report
answer with one JSON object on one line of standard output; the others answer nothing unless
they fail. Log lines go to standard error.

  frames N                 advance N logic steps (60 per second). While the game is in the
                           background the frames pass without a logic step.
  seconds S                advance ceil(S * 60) steps
  touch down|move|up|cancel X Y [FINGER]
                           a finger (0-9, default 0), design coordinates (480 x 800,
                           origin bottom-left); cancel: the system took the touch away
  key back|menu|up|down|left|right|confirm
                           the back and menu keys; the four directions move the keyboard
                           focus, confirm presses the focused button
  focus                    {"focus":{"shown","scope","items","class","tag","x","y"}}  where
                           the keyboard focus is (class .. y: the focused button, when any)
  host quit yes|none       whether the host can be quit (default yes); none: no quit button
                           and no quit question, as in a browser
  host music 0|1|none      the host's sound preference; none: the host has no such method
                           (the default)
  host language TAG        the system's language ("en_US.UTF-8", "zh-CN", ...; none at
                           first): the game speaks it unless the player chose one, from the
                           next screen on
  host                     {"host":{"quit":..,"music":..,"vibrations":..,
                           "last_vibration":..,"full_screen":..,"language":..}}  what the
                           host has seen (full_screen: the last request, 1, 0 or -1;
                           language: the system's language)
  background | foreground  the application going to the background and coming back
  unfocus                  the window losing the keyboard focus while still shown (a
                           battle opens its pause menu)
  dump [TAG/TAG/...]       {"dump":{node}}: the running scene's tree, or the subtree at that
                           path of child tags; a node is {"class","tag","z","x","y",
                           "anchor":[ax,ay],"size":[w,h],"scale":[sx,sy],"rotation",
                           "visible","opacity", picture/frame/text when it has them,
                           "children":[...]}; numbers are rounded to 1/1000
  scene                    {"scene":N}  the scene identifier the game asked for last
  get KEY                  {"key":KEY,"value":V}  a bool or an integer; the game's default
                           when the file does not hold the key yet; null for a key the game
                           does not use and the file does not hold
  set KEY true|false|INT   writes the value, and the file before the next command; KEY is
                           1-64 letters, digits, '_', '-' or '.', and a key of the game's
                           takes only its own type; answers nothing
  language [CODE]          chooses the language CODE as the options dialog does (from the
                           next screen on); without CODE {"language":..,"chosen":..,
                           "available":[..]}: the language shown, the one the next screen
                           shows, and those the content has
  hash                     {"hash":"16 hex digits"}  FNV-1a 64 of every node of the running
                           scene in tree order (class, tag, position to 1/1000, visibility)
                           and of every settings key and value
  battle STAGE PLANE MODE  start a battle (stage 1-8, plane 0-3, mode 0 stage / 1 boss)
                           through the battle loading scene, as stage selection does; give
                           it once the main menu runs (about 3 s after start)
  autopilot on|off|dodge   the built-in bot steers the plane by touch moves (dodging,
                           lining up under enemies, collecting items) and taps the buttons;
                           dodge: it only dodges and collects, and leaves the enemies alone
  hash EXPECTED            {"hash":..,"expected":..,"match":true|false}; a mismatch makes
                           the exit status 3 (recorded replays end with this line)
  seed N                   restart the random source with seed N (recorded replays start
                           with this line)
  quit                     end (also the end of the input)

Errors answer {"error":"..."}. An unknown command, or a command with bad arguments, also makes
the exit status 2; otherwise it is 3 after a hash mismatch, else 0. When the game ends itself
(the host said yes to the quit question) nothing more is read or answered, and the status is
the same.
)";

// The header and the options; with `commands`, the command list too (--help).
std::string usage(bool commands) {
    // The table needs an object for its closures to refer to. Only its texts are used here, so
    // nothing is stored in this one, but it has to live until optionLines has returned.
    headless::HeadlessOptions scratch;
    return kHeader + cli::optionLines(headless::headlessOptionTable(scratch)) +
           (commands ? kCommands : "");
}

}  // namespace

// Checks what is cheap first and sets the game up last, so that a bad command line, content folder
// or script path is reported before the settings file is opened. Status 2 means the command line
// was wrong: a bad option, an unreadable script or an unknown language. Status 1 means the
// surroundings failed: no content, settings in use, or a launch that did not succeed. Otherwise
// the driver's own status is returned.
int runHeadless(int argc, char** argv) {
    headless::HeadlessOptions options;
    std::string error;
    if (!headless::parseHeadlessOptions(argc, argv, options, error)) {
        // The short usage, without the command list, goes to standard error, so standard output
        // carries nothing a reader could take for an answer.
        std::fprintf(stderr, "velkarion: %s\n\n%s", error.c_str(), usage(false).c_str());
        return 2;
    }
    // Help and version are answered before the content folder is looked for, so both work without
    // one. With both options given, help wins.
    if (options.help) {
        std::fputs(usage(true).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", cli::versionLine().c_str());
        return 0;
    }
    cli::configureLog(options.verbose);
    const ContentFolder content = ContentFolder::find(options.resources);
    if (!content.found()) {
        std::fprintf(stderr, "velkarion: %s\n", content.error().c_str());
        return 1;
    }
    // The folder found replaces the option, so HeadlessGame uses exactly this one and does not
    // search again with its own fallback.
    options.resources = content.path;
    std::ifstream file;
    // Points at standard input or at `file`. Both outlive the run, as `file` is declared in this
    // same scope and not inside the branch below.
    std::istream* in = &std::cin;
    if (!options.script.empty()) {
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "velkarion: cannot read the script '%s'\n",
                         options.script.c_str());
            return 2;
        }
        in = &file;
    }

    // The host's methods are in place before the game starts asking for them.
    headless::Driver driver;
    // Pacing and the sink are set before the first line is fed, so they hold from the first step
    // and the first answer.
    driver.setRealTime(options.realTime);
    driver.setAnswerSink([](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        // Flushed after each line: standard output to a pipe is usually block-buffered, and a
        // program that waits for an answer before sending its next command would otherwise wait
        // forever.
        std::fflush(stdout);
    });
    // Declared after the driver and therefore destroyed before it on every return below, so the
    // host methods are still registered while the game shuts down. Swapping the two declarations
    // would break both this and the start-up order.
    headless::HeadlessGame game(options);
    // This check and the language check come before the one on launched(), because in both cases
    // launched() is false too. Tested first, it would hide the precise reason behind the general
    // message and turn the language error's status 2 into 1.
    if (game.settingsInUse()) {
        std::fprintf(stderr,
                     "velkarion: the settings file %s is in use by another running copy of the "
                     "game; give this one its own with --settings FILE\n",
                     s2d::Settings::instance().path().c_str());
        return 1;
    }
    if (!game.languageError().empty()) {
        std::fprintf(stderr, "velkarion: %s\n", game.languageError().c_str());
        return 2;
    }
    if (!game.launched()) {
        std::fputs("velkarion: the game did not start\n", stderr);
        return 1;
    }
    // Returns at the end of input, on quit or when the director ends. An unknown or malformed
    // command outranks a hash mismatch: a script with both gives 2, not 3.
    const int status = driver.run(*in);
    // Quitting: everything is on disk, and the lock goes, before the process ends.
    s2d::Settings::instance().close();
    return status;
}
