/*
 * Runs a stage's Lua script once and keeps the numbers it gives. load picks the file and passes
 * its text to run, which clears the old results, executes the text, asks for the two counts and
 * then walks the table of time points. The counts come first because the trigger count sizes the
 * list of times and bounds the accepted keys. A failed count call empties everything through fail,
 * while failed time points leave a loaded stage whose list of times is empty.
 */
#include "game/gameplay/StageScript.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "game/gameplay/StageScriptDelegate.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/LuaEngine.h"

namespace {

// "addEnemy" and "timerCounter": upvalue 1 is the delegate (null: the placeholders run).
int luaAddEnemy(lua_State* L) {
    if (auto* d = static_cast<StageScriptDelegate*>(lua_touserdata(L, lua_upvalueindex(1)))) {
        d->addEnemy();
    } else {
        // A plain base object lives just for this call, so StageScriptDelegate has to stay a class
        // that can be instantiated.
        StageScriptDelegate placeholder;
        placeholder.addEnemy();
    }
    return 0;
}

int luaTimerCounter(lua_State* L) {
    if (auto* d = static_cast<StageScriptDelegate*>(lua_touserdata(L, lua_upvalueindex(1))))
        d->timerCounter();
    return 0;
}

// The trigger index of a key spelled exactly "time%d" for a trigger below `count`.
bool triggerKey(const char* key, std::size_t length, int count, int* index) {
    static const char kPrefix[] = "time";
    // sizeof counts the terminator too: 5 bytes less 1 gives the 4 letters of "time".
    const std::size_t prefix = sizeof kPrefix - 1;
    // At most three digits may follow, enough for an index below kMaxTriggers; this also keeps the
    // value at 999 or less, so the sum below cannot overflow.
    if (length <= prefix || length > prefix + 3 || std::strncmp(key, kPrefix, prefix) != 0)
        return false;
    const char* digits = key + prefix;
    const std::size_t n = length - prefix;
    // Refusing leading zeros gives each trigger exactly one spelling, so two keys can't compete
    // for the same slot. A lone "0" passes.
    if (n > 1 && digits[0] == '0') return false;  // "time00" is not trigger 0's key
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        // For "time12" the value goes 0, 1, 12.
        value = value * 10 + (digits[i] - '0');
    }
    // With 10 triggers "time9" is the last key taken; for "time10" the index is left unwritten.
    if (value >= count) return false;
    *index = value;
    return true;
}

// A count the script gave, held to 0 ... max; a value that is not a number or lies outside
// is logged with the file, the function and the value.
int readCount(const s2d::LuaResult& r, const std::string& chunk, const char* function, int max,
              const char* what) {
    // NaN is of Lua's number type but has no integer value, so it is turned away together with the
    // non-numbers.
    if (!r.isNumber() || std::isnan(r.number)) {
        s2d::logLevel(s2d::LogLevel::Warning, "stage script %s: %s gave %s, not a number; %s 0",
                      chunk.c_str(), function, r.describe().c_str(), what);
        return 0;
    }
    const int n = r.toInt();
    if (n < 0) {
        s2d::logLevel(s2d::LogLevel::Warning, "stage script %s: %s gave %s, less than 0; %s 0",
                      chunk.c_str(), function, r.describe().c_str(), what);
        return 0;
    }
    // Too large a count is cut down, not refused: 600 with a max of 512 gives 512, and the stage
    // still loads.
    if (n > max) {
        s2d::assertLog(false, "stage script " + chunk + ": " + function + " gave " + r.describe() +
                                  ", more than the " + std::to_string(max) + " a stage may have; " +
                                  what + " " + std::to_string(max));
        return max;
    }
    return n;
}

}  // namespace

std::string StageScript::fileName(int stage, int gameStyle) {
    char name[64];
    if (gameStyle == 0) {
        std::snprintf(name, sizeof name, "/pass%d.lua", stage);
    } else if (gameStyle == 1) {
        std::snprintf(name, sizeof name, "/pass_boss_%d.lua", stage);
    } else {
        s2d::assertLog(false, "game style is wrong ! (initPassWithLua)");
        return std::string();
    }
    // The names above start with a slash, so stage 3 in style 1 becomes "scripts/pass_boss_3.lua".
    return std::string("scripts") + name;
}

// This table is fixed in code and does not come from the script, so the length of a list is
// independent of what getBossTotal gives.
std::vector<int> StageScript::bossWaveCountsForStage(int stage) {
    switch (stage) {
        case 1:
            return {2, 5};
        case 2:
            return {6};
        case 3:
            return {10};
        case 4:
            return {6};
        case 5:
            return {7};
        case 6:
            return {5, 6};
        case 7:
            return {6, 10};
        case 8:
            return {5, 6, 10, 6, 7};
        default:
            return {};
    }
}

// Clears results only; the delegate and the instruction limit are settings and carry over to the
// next run.
void StageScript::reset() {
    loaded_ = false;
    triggerCount_ = 0;
    bossTotal_ = 0;
    triggerTimes_.clear();
    bossWaveCounts_.clear();
    error_.clear();
}

void StageScript::fail(const std::string& why) {
    // reset clears error_ as well, so the reason is stored after it, and `why` must not refer to
    // error_ itself.
    reset();
    error_ = why;
    s2d::logLevel(s2d::LogLevel::Error, "stage script: %s; the stage has no waves", why.c_str());
}

bool StageScript::load(int stage, int gameStyle) {
    const std::string name = fileName(stage, gameStyle);
    s2d::log("读取关卡lua %s", name.c_str());
    std::string code;
    // An empty name short-circuits the read, so no file is looked up for an unknown game style.
    if (name.empty() || !s2d::FileUtils::instance().getStringFromFile(name, code)) {
        fail("cannot read " + (name.empty() ? std::string("(no name)") : name));
        return false;
    }
    return run(code, name, stage);
}

bool StageScript::run(const std::string& code, const std::string& chunkName, int stage) {
    reset();
    s2d::LuaEngine lua;
    if (instructionLimit_ > 0) lua.setInstructionLimit(instructionLimit_);
    // Both functions must exist before the text runs, since its top-level code may already call
    // them.
    lua.registerFunction("addEnemy", luaAddEnemy, delegate_);
    lua.registerFunction("timerCounter", luaTimerCounter, delegate_);

    // An error while the text runs stops it there; what it defined up to the error is used.
    std::string textError;
    // The error is held in a local until both counts are in. If it kept a count function from
    // being defined, the call below fails and fail reports that call's error instead.
    if (!lua.runString(code, chunkName)) {
        textError = chunkName + ": " + lua.lastError();
        s2d::logLevel(s2d::LogLevel::Error,
                      "stage script: %s; what the script defined before the error is used",
                      textError.c_str());
    }
    std::vector<s2d::LuaResult> result;
    if (!lua.callForValues("getTriggerPointCount", {}, 1, &result)) {
        fail(chunkName + ": getTriggerPointCount: " + lua.lastError());
        return false;
    }
    const int triggers = readCount(result[0], chunkName, "getTriggerPointCount", kMaxTriggers,
                                   "the stage has triggers:");
    if (!lua.callForValues("getBossTotal", {}, 1, &result)) {
        fail(chunkName + ": getBossTotal: " + lua.lastError());
        return false;
    }
    const int bosses =
        readCount(result[0], chunkName, "getBossTotal", kMaxTriggers, "the stage has bosses:");
    triggerCount_ = triggers;
    bossTotal_ = bosses;
    s2d::log("关卡trigger数量 %d", triggerCount_);
    s2d::log("boss数量 %d", bossTotal_);
    bossWaveCounts_ = bossWaveCountsForStage(stage);
    // Set before the time points are read: from here on run returns true whatever getPoints does.
    loaded_ = true;
    error_ = textError;

    // The time points: the table "getPoints" returns, walked raw (no script code runs during
    // the walk). Values that are not frame counts are logged once the walk is done.
    bool table = false;
    // Zero-filled, so a trigger without a key reads 0. The list stays local until the walk has
    // succeeded, because an empty triggerTimes_ is how hasTimePoints recognises a failure.
    std::vector<int> times(static_cast<size_t>(triggerCount_), 0);
    std::vector<std::pair<int, s2d::LuaResult>> odd;
    const bool called = lua.callAndRead("getPoints", {}, 1, [&](lua_State* L, int first) {
        if (!lua_istable(L, first)) return;
        table = true;
        lua_pushnil(L);
        while (lua_next(L, first) != 0) {
            int index = 0;
            std::size_t length = 0;
            // Only string keys can spell "time%d"; a number key is never one of them.
            const char* key =
                lua_type(L, -2) == LUA_TSTRING ? lua_tolstring(L, -2, &length) : nullptr;
            if (key && triggerKey(key, length, triggerCount_, &index)) {
                s2d::LuaResult value;
                // lua_isnumber also accepts numeric strings, so "90" is taken as the number 90;
                // other values keep their own type for the log message.
                value.type = lua_isnumber(L, -1) ? LUA_TNUMBER : lua_type(L, -1);
                value.number = lua_tonumber(L, -1);
                if (value.type == LUA_TSTRING) value.text = lua_tostring(L, -1);
                // No bounds check is needed here: triggerKey accepts only an index below
                // triggerCount_, the size of the list.
                times[static_cast<size_t>(index)] = value.toInt();
                // Accepted without a log line are -1, the value for never, up to kLongestWait,
                // 36000 frames. A value outside is already stored and stays so: 40000 is logged,
                // not cut.
                if (!value.isNumber() || value.number < -1 || value.number > kLongestWait)
                    odd.emplace_back(index, value);
            }
            // Reached for unrecognised keys too, so extra entries in the table are skipped and the
            // walk goes on.
            lua_pop(L, 1);
        }
    });
    if (!called) {
        s2d::logLevel(s2d::LogLevel::Error, "stage script: getPoints: %s; no trigger fires",
                      lua.lastError().c_str());
        // Still true, as the counts are good; triggerTimes_ is left empty by the reset at the
        // start.
        return true;
    }
    if (!table) {
        s2d::logLevel(s2d::LogLevel::Error,
                      "stage script %s: getPoints gave no table; no trigger fires",
                      chunkName.c_str());
        return true;
    }
    for (const auto& [index, value] : odd) {
        // Each entry failed one of the three tests in the walk, so what is neither a non-number
        // nor below -1 must exceed kLongestWait.
        const char* effect = !value.isNumber()   ? "read as 0"
                             : value.number < -1 ? "the trigger never fires"
                                                 : "the trigger waits that many frames";
        s2d::logLevel(s2d::LogLevel::Warning, "stage script %s: getPoints gave time%d = %s; %s",
                      chunkName.c_str(), index, value.describe().c_str(), effect);
    }
    triggerTimes_ = times;
    return true;
}
