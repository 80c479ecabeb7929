#include "game/gameplay/PlayerParamsReader.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/LuaEngine.h"

namespace {
const char* const kParamsGlobal = "__player_params";

int toInt(lua_Number n) {
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0) return 2147483647;
    if (n <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(n);
}

// The field for a table key; null for a key the table should not have. "player_id" and
// "player_life_count" are read into their fields and ignored by the plane.
int* fieldFor(PlayerParams* p, const char* key) {
    struct Entry {
        const char* key;
        int PlayerParams::*field;
    };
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

bool PlayerParamsReader::read(const std::string& code, int planeType, PlayerParams* out) {
    *out = PlayerParams();
    if (planeType < 0 || planeType > 3) {
        s2d::assertLog(false, "plane type must be 0..3");
        return false;
    }
    s2d::LuaEngine lua;
    if (!lua.runString(code, kFileName)) {
        s2d::logLevel(s2d::LogLevel::Error, "plane parameters: %s", lua.lastError().c_str());
        return false;
    }
    char call[96];
    std::snprintf(call, sizeof call, "%s = getPlayer%dParams()", kParamsGlobal, planeType);
    if (!lua.runString(call, kFileName)) {
        s2d::logLevel(s2d::LogLevel::Error, "plane parameters: %s", lua.lastError().c_str());
        return false;
    }
    lua_State* L = lua.state();
    lua_getglobal(L, kParamsGlobal);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        s2d::logLevel(s2d::LogLevel::Error, "plane parameters: getPlayer%dParams gave no table",
                      planeType);
        return false;
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pushvalue(L, -2);
        const char* key = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
        int* field = key ? fieldFor(out, key) : nullptr;
        if (!field) {
            s2d::assertLog(false, std::string("plane parameters: unknown key ") +
                                      (key ? key : "(not a string)"));
            lua_pop(L, 3);  // key copy, value, key: the walk stops here
            break;
        }
        *field = toInt(lua_tonumber(L, -2));
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return true;
}
