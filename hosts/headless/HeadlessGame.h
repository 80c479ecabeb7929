#pragma once
// The game as the headless host runs it: options from the command line, then the set-up a
// device would do (backend, resource folder, settings file, random seed, 480 x 800 frame) and
// the launch of the game's application object. Main thread only; one at a time per process.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/CommandLine.h"

class GameApplication;

namespace headless {

struct HeadlessOptions {
    static constexpr uint64_t kDefaultSeed = 20130101;
    std::string resources;  // empty: defaultResourcesDir()
    std::string settings;   // empty: the store's default path
    uint64_t seed = kDefaultSeed;
    std::string script;  // empty: standard input
    // True: sounds are decoded by the SDL mixer (on whatever SDL_AUDIODRIVER names, e.g.
    // "dummy"), so a bad sound file shows as it would on a device. False: nothing is played.
    bool decodeSound = false;
    // True: one logic step per 1/60 s of wall time (--realtime), for sound captures.
    bool realTime = false;
    // Non-empty: the language the player chooses (stored as if chosen in the game).
    std::string language;
    bool verbose = false;  // --verbose: the diagnostic traces on standard error too
    bool help = false;
    bool version = false;
};

// The options, one entry each, writing into `out` (the usage text comes from it too).
std::vector<cli::Option> headlessOptionTable(HeadlessOptions& out);

// Reads the command line (argv[0] is the program; "--headless" is passed over). Returns false
// and says why in `error` (one line) for an unknown option or a missing or bad value.
bool parseHeadlessOptions(int argc, char** argv, HeadlessOptions& out, std::string& error);

// The content folder the program finds by itself (ContentFolder.h); when there is none, the
// last place it looked.
std::string defaultResourcesDir();

class HeadlessGame {
public:
    // Sets everything up and launches the game (its first scene is requested, not stepped).
    // Nothing is launched when another running copy holds the settings file.
    explicit HeadlessGame(const HeadlessOptions& options);
    // Writes the settings through, drops the running scene and the director's state, then the
    // application object.
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // What applicationDidFinishLaunching() answered.
    bool launched() const { return launched_; }
    // The settings file is held by another running copy of the game (nothing was launched).
    bool settingsInUse() const { return settingsInUse_; }
    // Why the game was not launched when --language named no language of the content.
    const std::string& languageError() const { return languageError_; }
    const std::string& resourcesDir() const { return resources_; }

private:
    std::unique_ptr<GameApplication> app_;
    std::string resources_;
    bool launched_ = false;
    bool settingsInUse_ = false;
    std::string languageError_;
};

}  // namespace headless
