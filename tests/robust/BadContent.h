#pragma once
// The bad-content runner: the game program run headless on a copy of the resource folder in
// which one file is missing, empty, cut to half its size or has bytes flipped, from launch
// through a stage attempt under the autopilot. Each case gets its own folder (links to every
// other file, a real copy of the bad one) and its own settings file, and runs in its own
// process under a wall-clock limit, so a crash, a hang or a sanitizer report is seen as such.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace badcontent {

enum class Damage { Missing, Empty, Truncated, Flipped };
const char* damageName(Damage d);

// A battle the headless driver's `battle` command starts.
struct Attempt {
    int stage = 1;
    int plane = 0;
    int mode = 0;  // 0 stage mode, 1 boss mode
    // The system's language the game is told (empty: none, Chinese): another language's
    // catalogue, pictures and font are read only in that language.
    std::string language;
};

// The attempt that reads `file` (a path relative to the resource folder): the stage, mode
// and plane its name belongs to; stage 1, stage mode, plane 0 for everything else.
Attempt attemptFor(const std::string& file);

// The name a language's picture stands in for ("lang/en/ui/a.png" -> "ui/a.png"); others as
// they are.
std::string sourceName(const std::string& file);

// Every regular file under `root`, relative, sorted.
std::vector<std::string> listFiles(const std::string& root);

// True for the authored data files (scripts/), false for generated content.
bool isDataFile(const std::string& file);

// The stage's own waves, stage script, enemy table and the plane's bullets: without them the
// stage has nothing to win (no enemies, or a plane that cannot fire), so an attempt on them
// ends by its time limit instead of a result.
bool emptiesTheStage(const std::string& file);

// `data` damaged as `d`; Flipped flips about one byte in 200 (at least one) at positions drawn
// from `seed`.
std::string damage(const std::string& data, Damage d, uint32_t seed);

// The exit status of a case whose program could not be started.
constexpr int kCannotStart = 121;

struct Outcome {
    bool started = false;   // the program ran
    bool timedOut = false;  // killed at the wall-clock limit (a hang)
    bool signaled = false;  // died of a signal
    int exitStatus = -1;    // when it exited by itself
    std::string result;     // the battle's result layer class; empty when none came
    int resultScene = -1;   // the scene after the attempt
    bool sanitizerReport = false;
    bool namesFile = false;  // the log mentions the bad file (its name)
    std::string log;         // the program's standard error
    std::string answers;     // its standard output
};

struct Case {
    std::string file;  // relative to the resource folder
    Damage damage = Damage::Missing;
    uint32_t seed = 0;
    double battleSeconds = 240;  // game time the attempt may take
    double wallSeconds = 300;    // the wall-clock limit of the whole run
    // When set, the file holds edit(original bytes) instead of the damaged bytes.
    std::function<std::string(const std::string&)> edit;
};

// Runs one case with the program `program` on a copy of `resources`.
Outcome run(const std::string& program, const std::string& resources, const Case& c);

}  // namespace badcontent
