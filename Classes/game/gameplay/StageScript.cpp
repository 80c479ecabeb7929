#include "game/gameplay/StageScript.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <map>

#include "game/gameplay/StageScriptDelegate.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/LuaEngine.h"

namespace {
// Registry key under which the running script's delegate is kept.
char delegateKey;
// Global that briefly holds the table "getPoints" returned.
const char* const kPointsGlobal = "__stage_points";

StageScriptDelegate* delegateOf(lua_State* L) {
    lua_pushlightuserdata(L, &delegateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* d = static_cast<StageScriptDelegate*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return d;
}

int luaAddEnemy(lua_State* L) {
    if (StageScriptDelegate* d = delegateOf(L)) {
        d->addEnemy();
    } else {
        StageScriptDelegate placeholder;
        placeholder.addEnemy();
    }
    return 0;
}

int luaTimerCounter(lua_State* L) {
    if (StageScriptDelegate* d = delegateOf(L)) d->timerCounter();
    return 0;
}

// A Lua number as an int: toward zero, clamped, NaN as 0.
int toInt(lua_Number n) {
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0) return 2147483647;
    if (n <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(n);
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
    return std::string("scripts") + name;
}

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

void StageScript::reset() {
    loaded_ = false;
    triggerCount_ = 0;
    bossTotal_ = 0;
    triggerTimes_.clear();
    bossWaveCounts_.clear();
    error_.clear();
}

void StageScript::fail(const std::string& why) {
    reset();
    error_ = why;
    s2d::logLevel(s2d::LogLevel::Error, "stage script: %s; the stage has no waves", why.c_str());
}

bool StageScript::load(int stage, int gameStyle) {
    const std::string name = fileName(stage, gameStyle);
    s2d::log("读取关卡lua %s", name.c_str());
    std::string code;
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
    lua_State* L = lua.state();
    lua_pushlightuserdata(L, &delegateKey);
    lua_pushlightuserdata(L, delegate_);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua.registerFunction("addEnemy", luaAddEnemy);
    lua.registerFunction("timerCounter", luaTimerCounter);

    // An error while the text runs stops it there; what it defined up to the error is used.
    std::string textError;
    if (!lua.runString(code, chunkName)) {
        textError = chunkName + ": " + lua.lastError();
        s2d::logLevel(s2d::LogLevel::Error,
                      "stage script: %s; what the script defined before the error is used",
                      textError.c_str());
    }
    std::vector<int> result;
    if (!lua.callFunction("getTriggerPointCount", {}, 1, &result) || result.empty()) {
        fail(chunkName + ": getTriggerPointCount: " + lua.lastError());
        return false;
    }
    int triggers = result[0];
    if (!lua.callFunction("getBossTotal", {}, 1, &result) || result.empty()) {
        fail(chunkName + ": getBossTotal: " + lua.lastError());
        return false;
    }
    const int bosses = result[0];
    s2d::assertLog(triggers <= kMaxTriggers, "a stage holds at most 512 triggers");
    if (triggers > kMaxTriggers) triggers = kMaxTriggers;
    if (triggers < 0) triggers = 0;
    triggerCount_ = triggers;
    bossTotal_ = bosses;
    s2d::log("关卡trigger数量 %d", triggerCount_);
    s2d::log("boss数量 %d", bossTotal_);
    bossWaveCounts_ = bossWaveCountsForStage(stage);
    loaded_ = true;
    error_ = textError;

    // The time points: call getPoints under the engine's limit, then walk the table raw (no
    // script code runs during the walk).
    const std::string call = std::string(kPointsGlobal) + " = getPoints()";
    if (!lua.runString(call, chunkName + ":getPoints")) {
        s2d::logLevel(s2d::LogLevel::Error, "stage script: getPoints: %s; no trigger fires",
                      lua.lastError().c_str());
        return true;
    }
    lua_getglobal(L, kPointsGlobal);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        s2d::logLevel(s2d::LogLevel::Error,
                      "stage script: getPoints gave no table; no trigger "
                      "fires");
        return true;
    }
    std::map<std::string, int> keys;
    char key[32];
    for (int i = 0; i < triggerCount_; ++i) {
        std::snprintf(key, sizeof key, "time%d", i);
        keys[key] = i;
    }
    std::vector<int> times(static_cast<size_t>(triggerCount_), 0);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Read a copy of the key as a string: converting the key itself would confuse
        // lua_next.
        lua_pushvalue(L, -2);
        const int keyType = lua_type(L, -1);
        const char* text =
            (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) ? lua_tostring(L, -1) : nullptr;
        if (text) {
            auto it = keys.find(text);
            if (it != keys.end())
                times[static_cast<size_t>(it->second)] = toInt(lua_tonumber(L, -2));
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, kPointsGlobal);
    triggerTimes_ = times;
    return true;
}
