/*
 * Turns the command line into the fields of DesktopOptions through one table of options, each
 * entry pairing its help text with a setter that stores the value. Parsing and the help text both
 * build that table afresh, so an option added there is read and described together. A setter that
 * refuses its value returns false with the reason in the error string. The setters write through
 * references into this object, so a table must not outlive it.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <algorithm>

namespace {

// Window sides, in window coordinates.
constexpr long long kLargestSide = 16384;
// Logic steps a --screenshot run may take.
constexpr long long kMostFrames = 100000000;

}  // namespace

std::vector<cli::Option> DesktopOptions::table() {
    // The captured reference is to the member passed in, not to the helper's own parameter, so it
    // still holds after the helper returns; the name must live as long, as the literals here do.
    auto path = [](const char* name, std::string& into) {
        return [name, &into](const std::string& v, std::string& e) {
            return cli::notEmpty(name, v, into, e);
        };
    };
    auto flag = [](bool& into) {
        // The assignment's value, true, doubles as the setter's success result.
        return [&into](const std::string&, std::string&) { return into = true; };
    };
    return {
        {"--resources", "DIR", "the content folder (default: the one installed with the program)",
         path("--resources", resources)},
        {"--settings", "FILE", "the settings file (default: the player's usual one)",
         path("--settings", settings)},
        {"--sound", "on|off", "the sound preference the first main menu takes (default on)",
         [this](const std::string& v, std::string& e) {
             return cli::onOff("--sound", v, sound, e);
         }},
        {"--seed", "N", "the random seed (default: from the clock)",
         [this](const std::string& v, std::string& e) {
             long long n = 0;
             // The upper bound is that of the signed number read, so seeds from 2^63 up are
             // refused and the cast below cannot change the value.
             if (!cli::wholeNumber("--seed", v, 0, INT64_MAX, n, e)) return false;
             // Tells --seed 0 apart from no seed at all, where the host takes the clock.
             hasSeed = true;
             seed = static_cast<uint64_t>(n);
             return true;
         }},
        {"--window", "WxH", "the window size (default: as it was left, else 480x800)",
         [this](const std::string& v, std::string& e) {
             const size_t x = v.find('x');
             long long w = 0, h = 0;
             std::string ignored;
             // The missing x must be caught first: npos + 1 wraps to 0, so a plain 480 would
             // otherwise be read as both sides, 480 x 480.
             if (x == std::string::npos ||
                 !cli::wholeNumber("--window", v.substr(0, x), 1, kLargestSide, w, ignored) ||
                 !cli::wholeNumber("--window", v.substr(x + 1), 1, kLargestSide, h, ignored)) {
                 e = "--window takes WIDTHxHEIGHT (1 to " + std::to_string(kLargestSide) +
                     " each), not '" + v + "'";
                 return false;
             }
             // Stored only once both sides have passed, so a bad height never leaves a new width
             // behind.
             windowWidth = static_cast<int>(w);
             windowHeight = static_cast<int>(h);
             return true;
         }},
        {"--screenshot", "FILE", "run --frames steps, save the window as a PNG and quit",
         path("--screenshot", screenshot)},
        {"--frames", "N", "the logic steps before the screenshot (default 60)",
         [this](const std::string& v, std::string& e) {
             long long n = 0;
             if (!cli::wholeNumber("--frames", v, 0, kMostFrames, n, e)) return false;
             // Fits an int, as the limit is 100000000; 0 is allowed and takes the shot before any
             // step.
             frames = static_cast<int>(n);
             return true;
         }},
        {"--record", "FILE", "write the game played as a replay (velkarion --headless --script)",
         path("--record", record)},
        {"--status", "FILE", "keep the running state in FILE as one JSON line (for tests)",
         path("--status", status)},
        {"--frame-stats", "FILE",
         "write the frame times at exit: work and presented intervals, p50/p99/max in ms",
         path("--frame-stats", frameStats)},
        {"--language", "zh|en",
         "the language to play in, kept for the next starts (default: the system's)",
         [this](const std::string& v, std::string& e) {
             // Checks only the form, so zh passes and EN or zh-CN does not; whether the content
             // has the language is found out when the host starts.
             const bool code =
                 v.size() >= 2 && v.size() <= 3 &&
                 std::all_of(v.begin(), v.end(), [](char c) { return c >= 'a' && c <= 'z'; });
             if (!code) {
                 e = "--language takes a language code such as zh or en, not '" + v + "'";
                 return false;
             }
             language = v;
             return true;
         }},
        {"--verbose", nullptr, "write the diagnostic traces too (or VELKARION_LOG=debug)",
         flag(verbose)},
        {"--version", nullptr, "print the version and quit", flag(version)},
        {"--help|-h", nullptr, "this text", flag(help)},
    };
}

bool DesktopOptions::parse(int argc, char** argv, std::string& error) {
    return cli::parse(table(), argc, argv, error);
}

std::string DesktopOptions::usage() {
    return "velkarion: the game in a 480 x 800 window (resizable, letterboxed)\n\n"
           "Usage: velkarion [OPTION]...\n"
           "       velkarion --headless [OPTION]...   the scripted driver (see --headless "
           "--help)\n\n" +
           cli::optionLines(table()) +
           "\nMouse drag or touch is the finger. In a battle the arrow keys, WASD, a\n"
           "controller's left stick or d-pad steer; Q / controller X is the special attack,\n"
           "E / controller B the shield, P / controller Start the pause button. In the\n"
           "menus the same keys, stick and d-pad move the focus; Enter, Space, controller A\n"
           "or Start press it. Escape, Backspace, controller Back (and B in the menus) go\n"
           "back one screen, F1 is the menu key, F11 fullscreen.\n";
}
