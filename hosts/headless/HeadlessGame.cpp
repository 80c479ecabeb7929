#include "hosts/headless/HeadlessGame.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Classes/engine/GameApplication.h"
#include "Classes/game/constants/Language.h"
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
    if (decodeSound) b.audio = s2d::sdl::makeAudio();
    return b;
}

bool parseSeed(const char* text, uint64_t& out) {
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = static_cast<uint64_t>(v);
    return true;
}

}  // namespace

bool parseHeadlessOptions(int argc, char** argv, HeadlessOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The options that take a value; the value is the next word.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (std::strcmp(arg, "--headless") == 0) {
            continue;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            out.help = true;
        } else if (std::strcmp(arg, "--resources") == 0) {
            if (!value(v)) return false;
            out.resources = v;
        } else if (std::strcmp(arg, "--settings") == 0) {
            if (!value(v)) return false;
            out.settings = v;
        } else if (std::strcmp(arg, "--script") == 0) {
            if (!value(v)) return false;
            out.script = v;
        } else if (std::strcmp(arg, "--audio") == 0) {
            if (!value(v)) return false;
            if (std::strcmp(v, "sdl") != 0 && std::strcmp(v, "none") != 0) {
                error = std::string("--audio needs sdl or none, not '") + v + "'";
                return false;
            }
            out.decodeSound = std::strcmp(v, "sdl") == 0;
        } else if (std::strcmp(arg, "--language") == 0) {
            if (!value(v)) return false;
            out.language = v;
        } else if (std::strcmp(arg, "--seed") == 0) {
            if (!value(v)) return false;
            if (!parseSeed(v, out.seed)) {
                error = std::string("--seed needs a non-negative integer, not '") + v + "'";
                return false;
            }
        } else {
            error = std::string("unknown option '") + arg + "'";
            return false;
        }
        if (v && !*v) {
            error = std::string(arg) + " needs a value";
            return false;
        }
    }
    return true;
}

std::string defaultResourcesDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path beside = exe.parent_path() / "Resources";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return "build/Resources";
}

HeadlessGame::HeadlessGame(const HeadlessOptions& options)
    : resources_(options.resources.empty() ? defaultResourcesDir() : options.resources) {
    s2d::installBackend(makeBackend(options.decodeSound));
    s2d::FileUtils::instance().setSearchPaths({resources_});
    if (!options.settings.empty()) s2d::Settings::instance().open(options.settings);
    s2d::setRandomSeed(options.seed);
    s2d::Director::getInstance()->setFrameSize(s2d::Size(480, 800));
    // No system language here: the game speaks Chinese unless a language is chosen.
    Language::instance().reset();
    if (!options.language.empty() && !Language::instance().choose(options.language)) {
        languageError_ = "--language " + options.language + ": the content has no such language (";
        for (const std::string& code : Language::instance().available())
            languageError_ += (languageError_.back() == '(' ? "" : " ") + code;
        languageError_ += ")";
        return;
    }
    app_ = std::make_unique<GameApplication>();
    launched_ = app_->applicationDidFinishLaunching();
}

HeadlessGame::~HeadlessGame() {
    s2d::Director::getInstance()->reset();
    app_.reset();
}

}  // namespace headless
