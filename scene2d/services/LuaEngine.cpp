#include "scene2d/services/LuaEngine.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <lua.hpp>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"

namespace s2d {
namespace {

// A data script has no reason to hold more than this much memory.
constexpr std::size_t kMemoryLimit = 64u << 20;

struct AllocState {
    std::size_t used = 0;
    bool limitHit = false;  // the instruction limit fired during the current run
};

void* limitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* st = static_cast<AllocState*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        st->used -= osize;
        return nullptr;
    }
    if (nsize > osize && st->used - osize + nsize > kMemoryLimit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) st->used = st->used - osize + nsize;
    return p;
}

AllocState* allocState(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<AllocState*>(ud);
}

// Count hook: once the limit is reached, every further instruction fails too, so a script
// that catches the error with pcall cannot keep running.
void instructionHook(lua_State* L, lua_Debug*) {
    allocState(L)->limitHit = true;
    lua_sethook(L, instructionHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "instruction limit reached");
}

// print() writes to the game's log instead of standard output.
int luaPrint(lua_State* L) {
    int n = lua_gettop(L);
    std::string line;
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (!s) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) line += '\t';
        line += s;
        lua_pop(L, 1);
    }
    log("lua: %s", line.c_str());
    return 0;
}

// Numbers truncated toward zero and clamped to the int range; anything else reads as 0.
int toInt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TNUMBER) return 0;
    double d = lua_tonumber(L, index);
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

}  // namespace

LuaEngine::LuaEngine() {
    auto* st = new AllocState();
    L_ = lua_newstate(limitedAlloc, st);
    if (!L_) {
        delete st;
        logLevel(LogLevel::Error, "lua: could not create a state");
        return;
    }
    const lua_CFunction libs[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    const char* const names[] = {"", LUA_TABLIBNAME, LUA_STRLIBNAME, LUA_MATHLIBNAME};
    for (int i = 0; i < 4; ++i) {
        lua_pushcfunction(L_, libs[i]);
        lua_pushstring(L_, names[i]);
        lua_call(L_, 1, 0);
    }
    // Nothing a data script runs may read files or bring in code from outside its own text.
    for (const char* fn : {"dofile", "loadfile", "load", "loadstring", "require", "module"}) {
        lua_pushnil(L_);
        lua_setglobal(L_, fn);
    }
    lua_register(L_, "print", luaPrint);
}

LuaEngine::~LuaEngine() {
    if (!L_) return;
    AllocState* st = allocState(L_);
    lua_close(L_);
    delete st;
}

bool LuaEngine::protectedCall(int nargs, int nresults) {
    AllocState* st = allocState(L_);
    st->limitHit = false;
    if (instructionLimit_ > 0) lua_sethook(L_, instructionHook, LUA_MASKCOUNT, instructionLimit_);
    int rc = lua_pcall(L_, nargs, nresults, 0);
    lua_sethook(L_, nullptr, 0, 0);
    if (rc == 0) return true;
    const char* msg = lua_tostring(L_, -1);
    lastError_ = msg ? msg : "(error object is not a string)";
    if (rc == LUA_ERRMEM) lastError_ = "not enough memory";
    // An error caught inside the script may have replaced the limit's message.
    if (st->limitHit && lastError_.find("instruction limit reached") == std::string::npos)
        lastError_ += " (instruction limit reached)";
    lua_pop(L_, 1);
    logLevel(LogLevel::Error, "lua: %s", lastError_.c_str());
    return false;
}

bool LuaEngine::runString(const std::string& code, const std::string& chunkName) {
    if (!L_) return false;
    // Precompiled chunks are refused: the loader trusts them and a broken one can crash.
    if (!code.empty() && code[0] == LUA_SIGNATURE[0]) {
        lastError_ = chunkName + ": precompiled chunks are not accepted";
        logLevel(LogLevel::Error, "lua: %s", lastError_.c_str());
        return false;
    }
    std::string name = "@" + chunkName;
    if (luaL_loadbuffer(L_, code.data(), code.size(), name.c_str()) != 0) {
        const char* msg = lua_tostring(L_, -1);
        lastError_ = msg ? msg : "syntax error";
        lua_pop(L_, 1);
        logLevel(LogLevel::Error, "lua: %s", lastError_.c_str());
        return false;
    }
    return protectedCall(0, 0);
}

bool LuaEngine::runFile(const std::string& name) {
    std::string code;
    if (!FileUtils::instance().getStringFromFile(name, code)) {
        lastError_ = "cannot read script " + name;
        logLevel(LogLevel::Error, "lua: %s", lastError_.c_str());
        return false;
    }
    return runString(code, name);
}

bool LuaEngine::callFunction(const std::string& name, const std::vector<int>& args, int results,
                             std::vector<int>* out) {
    if (out) out->clear();
    if (!L_) return false;
    assertLog(results >= 0, "LuaEngine::callFunction: results must be 0 or more");
    if (results < 0) results = 0;
    int top = lua_gettop(L_);
    lua_getglobal(L_, name.c_str());
    if (!lua_isfunction(L_, -1)) {
        lua_settop(L_, top);
        lastError_ = "no function " + name;
        logLevel(LogLevel::Error, "lua: %s", lastError_.c_str());
        return false;
    }
    if (!lua_checkstack(L_, static_cast<int>(args.size()) + results + 1)) {
        lua_settop(L_, top);
        lastError_ = "too many arguments for " + name;
        return false;
    }
    for (int a : args) lua_pushinteger(L_, a);
    if (!protectedCall(static_cast<int>(args.size()), results)) {
        lua_settop(L_, top);
        return false;
    }
    if (out)
        for (int i = 0; i < results; ++i) out->push_back(toInt(L_, top + 1 + i));
    lua_settop(L_, top);
    return true;
}

bool LuaEngine::hasFunction(const std::string& name) {
    if (!L_) return false;
    lua_getglobal(L_, name.c_str());
    bool yes = lua_isfunction(L_, -1);
    lua_pop(L_, 1);
    return yes;
}

void LuaEngine::registerFunction(const std::string& name, int (*fn)(lua_State*)) {
    if (!L_) return;
    assertLog(fn != nullptr, "LuaEngine::registerFunction(\"" + name + "\") with a null function");
    if (!fn) return;
    lua_register(L_, name.c_str(), fn);
}

}  // namespace s2d
