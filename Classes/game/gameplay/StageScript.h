#pragma once
// The stage script ("scripts/pass%d.lua", boss mode "scripts/pass_boss_%d.lua"): gives the
// trigger count ("getTriggerPointCount"), the boss total ("getBossTotal") and the trigger
// time points ("getPoints" returns a table, key "time%d" per trigger, frames counted from
// the previous release, -1 never). Runs once at battle set-up in its own Lua state, with
// "addEnemy" and "timerCounter" registered first. Main thread.
//
// A script that is missing, or whose functions fail or run past its limits, is reported and
// leaves the stage empty: no triggers, no bosses, no time points, no boss wave counts. An error
// (or a runaway) while the text itself runs is reported, and whatever the script defined before
// it is used: a script that broke after defining its three functions plays its stage. Counts
// that are not numbers or lie outside 0 ... 512, and time points that are not frame counts, are
// logged with the file and the value.
#include <string>
#include <vector>

class StageScriptDelegate;

class StageScript {
public:
    static constexpr int kMaxTriggers = 512;
    // A time point beyond this many frames (ten minutes) is logged as damaged data.
    static constexpr int kLongestWait = 10 * 60 * 60;

    // "scripts/pass%d.lua" for game style 0, "scripts/pass_boss_%d.lua" for style 1; any
    // other style reports "game style is wrong !" and gives an empty name.
    static std::string fileName(int stage, int gameStyle);
    // Per boss of the stage, how many triggers advance during its fight (both game styles);
    // empty for a stage outside 1..8.
    static std::vector<int> bossWaveCountsForStage(int stage);

    // Receives "addEnemy" / "timerCounter"; not owned, may be null (then the placeholders of
    // StageScriptDelegate run).
    void setDelegate(StageScriptDelegate* delegate) { delegate_ = delegate; }
    // Lua instructions the chunk and each call may run; 0 keeps the engine's default.
    void setInstructionLimit(int limit) { instructionLimit_ = limit; }

    // Reads the script of the stage and game style through the file utilities and runs it.
    bool load(int stage, int gameStyle);
    // Runs the script text; `chunkName` appears in error messages. True when the script gave
    // its counts (the time points may still be missing, see hasTimePoints()).
    bool run(const std::string& code, const std::string& chunkName, int stage);

    bool loaded() const { return loaded_; }
    int triggerCount() const { return triggerCount_; }
    int bossTotal() const { return bossTotal_; }
    // Time point per trigger 0..triggerCount-1 in frames (0 for a trigger without a key);
    // empty when "getPoints" failed, and then every trigger counts as never firing.
    const std::vector<int>& triggerTimes() const { return triggerTimes_; }
    bool hasTimePoints() const { return !triggerTimes_.empty() || triggerCount_ == 0; }
    const std::vector<int>& bossWaveCounts() const { return bossWaveCounts_; }
    // Why the last load or run failed, or the error its text raised after defining what was
    // then used; empty after a clean run.
    const std::string& error() const { return error_; }

private:
    void reset();
    void fail(const std::string& why);

    StageScriptDelegate* delegate_ = nullptr;
    int instructionLimit_ = 0;
    bool loaded_ = false;
    int triggerCount_ = 0;
    int bossTotal_ = 0;
    std::vector<int> triggerTimes_;
    std::vector<int> bossWaveCounts_;
    std::string error_;
};
