/*
 * Turns a command line into options, and options into a launched game. The option table is made of
 * closures that write straight into the caller's HeadlessOptions, so one table serves both parsing
 * and the usage text. The constructor then sets up in a fixed order: backend, search path,
 * settings store, seed, frame size, language, launch. It can stop early at two points, a settings
 * file in use or an unknown language; app_ then stays null and launched_ false, and the caller
 * asks the accessors which it was.
 */
#include "hosts/headless/HeadlessGame.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Classes/engine/GameApplication.h"
#include "Classes/game/constants/Language.h"
#include "hosts/CommandLine.h"
#include "hosts/ContentFolder.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/core/Random.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"

namespace headless {
namespace {

// The headless backend: renders and plays nothing, but pictures and text are measured by the
// same codec and font engine as on the desktop (they need no window), so layouts match.
s2d::Backend makeBackend(bool decodeSound) {
    s2d::Backend b = s2d::sdl::makeHeadlessBackend();
    // Only the audio part is swapped; pictures and text keep the headless backend's own measuring.
    if (decodeSound) b.audio = s2d::sdl::makeAudio();
    return b;
}

// Scans for digits before converting, because strtoull alone would skip leading blanks and accept
// a sign, turning "-1" into a huge seed. "007" gives 7; "18446744073709551616", one past the
// 64-bit range, fails through errno. `out` is written only on success, so a refused seed leaves
// the default in place.
bool parseSeed(const char* text, uint64_t& out) {
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    // strtoull sets errno on overflow but never clears it, so a stale value would make a good seed
    // fail.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = static_cast<uint64_t>(v);
    return true;
}

}  // namespace

// The closures hold references into `out`, which must therefore outlive the returned table.
std::vector<cli::Option> headlessOptionTable(HeadlessOptions& out) {
    auto path = [](const char* name, std::string& into) {
        return [name, &into](const std::string& v, std::string& e) {
            return cli::notEmpty(name, v, into, e);
        };
    };
    auto flag = [](bool& into) {
        // The assignment's value, true, doubles as the "accepted" answer.
        return [&into](const std::string&, std::string&) { return into = true; };
    };
    return {
        {"--resources", "DIR", "the content folder (default: the one installed with the program)",
         path("--resources", out.resources)},
        {"--settings", "FILE", "the settings file (default: the player's usual one)",
         path("--settings", out.settings)},
        {"--seed", "N", "the random seed (default 20130101); same seed + same script = same game",
         [&out](const std::string& v, std::string& e) {
             if (parseSeed(v.c_str(), out.seed)) return true;
             e = "--seed takes a non-negative integer, not '" + v + "'";
             return false;
         }},
        {"--script", "FILE", "read the commands from FILE instead of standard input",
         path("--script", out.script)},
        {"--audio", "sdl|none",
         "sdl: decode and play every sound with the SDL mixer (on SDL_AUDIODRIVER)",
         [&out](const std::string& v, std::string& e) {
             if (v != "sdl" && v != "none") {
                 e = "--audio takes sdl or none, not '" + v + "'";
                 return false;
             }
             out.decodeSound = v == "sdl";
             return true;
         }},
        {"--language", "CODE",
         "the language the player chooses (zh, en), stored as the game's language setting; "
         "without it the stored choice, else Chinese (no system language here)",
         path("--language", out.language)},
        {"--realtime", nullptr, "one step per 1/60 s of wall time, as on a device (captures)",
         flag(out.realTime)},
        {"--verbose", nullptr, "write the diagnostic traces too (or VELKARION_LOG=debug)",
         flag(out.verbose)},
        {"--version", nullptr, "print the version and quit", flag(out.version)},
        {"--help|-h", nullptr, "this text", flag(out.help)},
    };
}

bool parseHeadlessOptions(int argc, char** argv, HeadlessOptions& out, std::string& error) {
    return cli::parse(headlessOptionTable(out), argc, argv, error, {"--headless"});
}

std::string defaultResourcesDir() {
    ContentFolder content = ContentFolder::find("");
    if (content.found()) return content.path;
    // The bare relative name is used only when no place was tried at all.
    return content.tried.empty() ? "Resources" : content.tried.back();
}

HeadlessGame::HeadlessGame(const HeadlessOptions& options)
    : resources_(options.resources.empty() ? defaultResourcesDir() : options.resources) {
    s2d::installBackend(makeBackend(options.decodeSound));
    s2d::FileUtils::instance().setSearchPaths({resources_});
    s2d::Settings& settings = s2d::Settings::instance();
    // InUse is the only open result that stops the launch; any other carries on.
    settingsInUse_ =
        settings.open(options.settings.empty() ? s2d::Settings::defaultPath() : options.settings) ==
        s2d::Settings::OpenResult::InUse;
    if (settingsInUse_) return;
    s2d::setRandomSeed(options.seed);
    s2d::Director::getInstance()->setFrameSize(s2d::Size(480, 800));
    // No system language here: the game speaks Chinese unless a language is chosen.
    Language::instance().reset();
    if (!options.language.empty() && !Language::instance().choose(options.language)) {
        languageError_ = "--language " + options.language + ": the content has no such language (";
        // The separator depends on the last character written: none after the opening bracket, a
        // blank after a code. With zh and en available the message ends in "(zh en)".
        for (const std::string& code : Language::instance().available())
            languageError_ += (languageError_.back() == '(' ? "" : " ") + code;
        languageError_ += ")";
        return;
    }
    app_ = std::make_unique<GameApplication>();
    launched_ = app_->applicationDidFinishLaunching();
}

// Also runs after a constructor that returned early; resetting the null app_ then does nothing.
HeadlessGame::~HeadlessGame() {
    s2d::Settings::instance().sync();
    s2d::Director::getInstance()->reset();
    app_.reset();
}

}  // namespace headless
