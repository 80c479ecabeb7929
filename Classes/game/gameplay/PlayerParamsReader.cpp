/*
 * Turns the table a plane's script function returns into a PlayerParams record. load fetches the
 * script text and hands it to read, which clears the record, runs the text in a Lua state of its
 * own, calls the function for the plane type and copies each value to the field that fieldFor
 * finds. The record is cleared before the first check, so an early failure leaves no values of a
 * previous plane behind.
 */
#include "game/gameplay/PlayerParamsReader.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/services/LuaEngine.h"

namespace {
// The field for a table key; null for a key the table should not have. "player_id" and
// "player_life_count" are read into their fields and ignored by the plane.
int* fieldFor(PlayerParams* p, const char* key) {
    struct Entry {
        const char* key;
        int PlayerParams::*field;
    };
    // A new script key needs both a field in PlayerParams and a row here; without the row the walk
    // in read stops at that key.
    static const Entry kEntries[] = {
        {"player_id", &PlayerParams::player_id},
        {"player_appear_x", &PlayerParams::player_appear_x},
        {"player_appear_y", &PlayerParams::player_appear_y},
        {"player_life_count", &PlayerParams::player_life_count},
        {"player_hp", &PlayerParams::player_hp},
        {"player_bullet_type", &PlayerParams::player_bullet_type},
        {"player_bullet_id", &PlayerParams::player_bullet_id},
        {"player_block_w", &PlayerParams::player_block_w},
        {"player_block_h", &PlayerParams::player_block_h},
    };
    for (const Entry& e : kEntries)
        if (std::strcmp(e.key, key) == 0) return &(p->*e.field);
    return nullptr;
}
}  // namespace

bool PlayerParamsReader::load(int planeType, PlayerParams* out) {
    std::string code;
    if (!s2d::FileUtils::instance().getStringFromFile(kFileName, code)) {
        *out = PlayerParams();
        s2d::logLevel(s2d::LogLevel::Error, "plane parameters: cannot read %s", kFileName);
        return false;
    }
    return read(code, planeType, out);
}

bool PlayerParamsReader::read(const std::string& code, int planeType, PlayerParams* out,
                              int instructionLimit) {
    *out = PlayerParams();
    if (planeType < 0 || planeType > 3) {
        s2d::assertLog(false, "plane type must be 0..3");
        return false;
    }
    s2d::LuaEngine lua;
    lua.setInstructionLimit(instructionLimit);
    // Running the text only defines the functions. An error here ends the read, even if the wanted
    // function was already defined.
    if (!lua.runString(code, kFileName)) {
        s2d::logLevel(s2d::LogLevel::Error, "plane parameters: %s", lua.lastError().c_str());
        return false;
    }
    // The range check above keeps planeType to one digit, so the longest name, such as
    // "getPlayer3Params", takes 16 characters and fits.
    char function[32];
    std::snprintf(function, sizeof function, "getPlayer%dParams", planeType);
    // The returned table, walked raw: no script code runs during the walk.
    bool table = false;
    std::string unknownKey;
    const bool called = lua.callAndRead(function, {}, 1, [&](lua_State* L, int first) {
        if (!lua_istable(L, first)) return;
        table = true;
        lua_pushnil(L);
        // lua_next replaces the key on top with the next key and its value, so `first` must be an
        // absolute index: a relative one would shift with each push.
        while (lua_next(L, first) != 0) {
            // The type is tested first because lua_tostring would turn a number key into a string
            // in place, which confuses lua_next.
            const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
            int* field = key ? fieldFor(out, key) : nullptr;
            if (!field) {
                unknownKey = key ? key : "(not a string)";
                lua_pop(L, 2);  // value and key: the walk stops here
                break;
            }
            *field = s2d::truncToInt(lua_tonumber(L, -1));
            // Only the value goes; the key stays as the starting point of the next lua_next.
            lua_pop(L, 1);
        }
    });
    if (!called) {
        s2d::logLevel(s2d::LogLevel::Error, "plane parameters: %s: %s", kFileName,
                      lua.lastError().c_str());
        return false;
    }
    if (!table) {
        s2d::logLevel(s2d::LogLevel::Error, "plane parameters: %s: %s gave no table", kFileName,
                      function);
        return false;
    }
    // Not a failure: the fields read before the unknown key keep their values and the result is
    // still true.
    if (!unknownKey.empty()) s2d::assertLog(false, "plane parameters: unknown key " + unknownKey);
    if (out->player_hp <= 0)
        s2d::logLevel(s2d::LogLevel::Warning,
                      "plane parameters: %s: %s gave player_hp %d, no hit points to show",
                      kFileName, function, out->player_hp);
    return true;
}
