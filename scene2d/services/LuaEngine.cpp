/*
 * Runs Lua scripts and calls their global functions without letting a script error escape into the
 * program. Each run is bracketed by beginRun and endRun, which receive the state and the
 * instruction limit, and ends in finish, which turns the Lua status into a bool and lastError_.
 * Work on globals goes through enter: it calls one of two C functions, stored in the registry by
 * setUp, with a request struct that lives on the C++ stack. If no state could be created, L_ stays
 * null and the public calls do nothing or return false.
 */
#include "scene2d/services/LuaEngine.h"

#include <algorithm>
#include <cstdio>
#include <lua.hpp>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/services/LuaLimits.h"

namespace s2d {
namespace {

constexpr int kMaxResults = 16;

// The engine's own functions, called protected with a request as light userdata argument 1.
struct CallRequest {
    const char* name;
    const std::vector<int>* args;  // null when only looking
    int results;
};

// Looks the global up (a metatable on the globals may run script code here) and calls it;
// with no arguments list, only says whether it is a function.
int callGlobal(lua_State* L) {
    const auto* req = static_cast<const CallRequest*>(lua_touserdata(L, 1));
    // Clears the stack so that positions start at 1 again. The request stays readable, since it
    // belongs to the C++ caller waiting in enter.
    lua_settop(L, 0);
    lua_getglobal(L, req->name);
    if (!req->args) {
        lua_pushboolean(L, lua_isfunction(L, -1));
        return 1;
    }
    if (!lua_isfunction(L, -1)) return luaL_error(L, "no function %s", req->name);
    const int argc = static_cast<int>(req->args->size());
    // Makes room for arguments, results and the function before anything is pushed; it raises a
    // Lua error if the stack cannot grow, and the protected call in enter catches that.
    luaL_checkstack(L, argc + req->results + 1, "too many arguments");
    for (int a : *req->args) lua_pushinteger(L, a);
    // Needs no protection of its own, because enter already runs this function protected. Lua
    // fills missing results with nil and drops surplus ones, so the count is exact.
    lua_call(L, argc, req->results);
    return req->results;
}

struct RegisterRequest {
    const char* name;
    lua_CFunction fn;
    void* data;
};

int registerGlobal(lua_State* L) {
    const auto* req = static_cast<const RegisterRequest*>(lua_touserdata(L, 1));
    // The data pointer becomes upvalue 1 of the closure, where fn can fetch it with
    // lua_upvalueindex(1).
    lua_pushlightuserdata(L, req->data);
    lua_pushcclosure(L, req->fn, 1);
    lua_setglobal(L, req->name);
    return 0;
}

struct SetUp {
    int callRef = 0;
    int registerRef = 0;
};

int setUp(lua_State* L) {
    auto* s = static_cast<SetUp*>(lua_touserdata(L, 1));
    lualimits::openLibraries(L);
    // Both functions are created once and kept by reference, because creating one may allocate and
    // so raise an error. Fetching them by number in enter does not.
    lua_pushcfunction(L, callGlobal);
    s->callRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, registerGlobal);
    s->registerRef = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

// An error outside every protected call: Lua ends the process once this returns.
int onPanic(lua_State* L) {
    const char* msg =
        lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
    logLevel(LogLevel::Error, "lua: unprotected error, the program stops: %s", msg);
    return 0;
}

std::string formatNumber(double d) {
    char buf[40];
    // 3.0 is written as "3" and 0.1 as "0.1".
    std::snprintf(buf, sizeof buf, "%.14g", d);
    return buf;
}

LuaResult readResult(lua_State* L, int index) {
    LuaResult r;
    // Takes the type as it is, without Lua's conversions: the string "12" stays a string, and
    // toInt gives 0 for it.
    r.type = lua_type(L, index);
    if (r.type == LUA_TNUMBER) {
        r.number = lua_tonumber(L, index);
    } else if (r.type == LUA_TSTRING) {
        std::size_t length = 0;
        const char* s = lua_tolstring(L, index, &length);
        // Keeps at most the first 64 bytes, enough for a message. The explicit length also
        // preserves zero bytes inside the string.
        r.text.assign(s, std::min<std::size_t>(length, 64));
    }
    return r;
}

}  // namespace

bool LuaResult::isNumber() const {
    return type == LUA_TNUMBER;
}

int LuaResult::toInt() const {
    return isNumber() ? truncToInt(number) : 0;
}

std::string LuaResult::describe() const {
    switch (type) {
        case LUA_TNIL:
        case LUA_TNONE:
            return "nothing";
        case LUA_TNUMBER:
            return formatNumber(number);
        case LUA_TSTRING:
            return "the string \"" + text + "\"";
        case LUA_TBOOLEAN:
            return "a boolean";
        case LUA_TTABLE:
            return "a table";
        case LUA_TFUNCTION:
            return "a function";
        case LUA_TTHREAD:
            return "a coroutine";
        default:
            return "a userdata";
    }
}

LuaEngine::LuaEngine() {
    // Handed to Lua as the allocator's user data, so it has to exist before the state and outlive
    // it; lua_close still frees memory through it.
    auto* limits = new lualimits::Limits();
    L_ = lua_newstate(lualimits::allocate, limits);
    if (!L_) {
        delete limits;
        logLevel(LogLevel::Error, "lua: could not create a state");
        return;
    }
    lua_atpanic(L_, onPanic);
    SetUp s;
    // Runs setUp protected, so running out of memory while the libraries open comes back as a
    // status instead of ending in onPanic.
    if (lua_cpcall(L_, setUp, &s) != 0) {
        logLevel(LogLevel::Error, "lua: could not set up a state");
        lua_close(L_);
        delete limits;
        L_ = nullptr;
        return;
    }
    callRef_ = s.callRef;
    registerRef_ = s.registerRef;
}

LuaEngine::~LuaEngine() {
    if (!L_) return;
    // Has to be fetched while the state is still open; it is deleted only after the close.
    lualimits::Limits* limits = &lualimits::of(L_);
    lua_close(L_);  // no finalizer can run script code: the state offers none
    delete limits;
}

void LuaEngine::setInstructionLimit(int limit) {
    // Zero and negative values select the default, so the limit cannot be switched off this way.
    instructionLimit_ = limit > 0 ? limit : kDefaultInstructionLimit;
}

bool LuaEngine::finish(int status) {
    if (status == 0) {
        lastError_.clear();
        return true;
    }
    // Checked first because lua_tostring would convert a number in place, which allocates and
    // could raise an error outside any protected call. Numbers are formatted on the C++ side
    // instead.
    const int type = lua_type(L_, -1);
    if (status == LUA_ERRMEM)
        lastError_ = "not enough memory";
    else if (type == LUA_TSTRING)
        lastError_ = lua_tostring(L_, -1);
    else if (type == LUA_TNUMBER)
        lastError_ = formatNumber(lua_tonumber(L_, -1));
    else
        lastError_ = "(error object is not a string)";
    // An error caught inside the script may have replaced the limit's message.
    if (const char* reason = lualimits::of(L_).stopReason)
        if (lastError_.find(reason) == std::string::npos)
            lastError_ += std::string(" (") + reason + ")";
    // Popped only after the text has been copied: once off the stack, Lua may collect the string.
    lua_pop(L_, 1);
    logLevel(LogLevel::Error, "lua: %s", lastError_.c_str());
    return false;
}

bool LuaEngine::enter(int function, void* request, int results) {
    lualimits::beginRun(L_, instructionLimit_);
    // The two pushes form the call: the stored function, then the request as its argument 1. On
    // success the results stay on the stack for the caller; on failure finish removes the error
    // object, so nothing is left.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, function);
    lua_pushlightuserdata(L_, request);
    const int status = lua_pcall(L_, 1, results, 0);
    lualimits::endRun(L_);
    return finish(status);
}

bool LuaEngine::runString(const std::string& code, const std::string& chunkName) {
    if (!L_) return false;
    // Precompiled chunks are refused: the loader trusts them and a broken one can crash.
    if (!code.empty() && code[0] == LUA_SIGNATURE[0]) {
        lastError_ = chunkName + ": precompiled chunks are not accepted";
        logLevel(LogLevel::Error, "lua: %s", lastError_.c_str());
        return false;
    }
    // The leading @ tells Lua that the chunk name is a file name, so messages begin with name and
    // line, as in "main.lua:12:".
    const std::string name = "@" + chunkName;
    // The parser runs protected; its time grows with the text only.
    int status = luaL_loadbuffer(L_, code.data(), code.size(), name.c_str());
    // A syntax error ends here: nothing has run, and the message is handled like that of a failed
    // run.
    if (status != 0) return finish(status);
    lualimits::beginRun(L_, instructionLimit_);
    status = lua_pcall(L_, 0, 0, 0);
    lualimits::endRun(L_);
    return finish(status);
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

bool LuaEngine::callAndRead(const std::string& name, const std::vector<int>& args, int results,
                            const ResultReader& read) {
    if (!L_) return false;
    assertLog(results >= 0 && results <= kMaxResults,
              "LuaEngine::callFunction: results must be 0 ... 16");
    // Keeps the count in range where the assertion does not stop the program.
    results = std::clamp(results, 0, kMaxResults);
    // Remembered instead of assuming an empty stack, since a C function called from a script may
    // call back into the engine.
    const int top = lua_gettop(L_);
    CallRequest request{name.c_str(), &args, results};
    if (!enter(callRef_, &request, results)) {
        lua_settop(L_, top);
        return false;
    }
    // The results stand at top + 1 and up. They must be read before the settop below discards
    // them, and read is no longer covered by the protected call in enter.
    if (read) read(L_, top + 1);
    lua_settop(L_, top);
    return true;
}

bool LuaEngine::callForValues(const std::string& name, const std::vector<int>& args, int results,
                              std::vector<LuaResult>* out) {
    if (out) out->clear();
    std::vector<LuaResult> got;
    const bool ok = callAndRead(name, args, results, [&got, results](lua_State* L, int first) {
        for (int i = 0; i < results; ++i) got.push_back(readResult(L, first + i));
    });
    // Handed over only on success; after a failure the caller sees the empty vector from the clear
    // above.
    if (ok && out) *out = std::move(got);
    return ok;
}

bool LuaEngine::callFunction(const std::string& name, const std::vector<int>& args, int results,
                             std::vector<int>* out) {
    if (out) out->clear();
    std::vector<LuaResult> got;
    if (!callForValues(name, args, results, &got)) return false;
    // A result that is not a number becomes 0 rather than being skipped, so positions in out match
    // those of the results.
    if (out)
        for (const LuaResult& r : got) out->push_back(r.toInt());
    return true;
}

bool LuaEngine::hasFunction(const std::string& name) {
    if (!L_) return false;
    const int top = lua_gettop(L_);
    CallRequest request{name.c_str(), nullptr, 1};
    // The lookup goes through the same limited, protected path as a real call, because a metatable
    // on the globals may run script code. An error there counts as "no such function" and is left
    // in lastError_.
    if (!enter(callRef_, &request, 1)) return false;
    const bool yes = lua_toboolean(L_, -1) != 0;
    lua_settop(L_, top);
    return yes;
}

void LuaEngine::registerFunction(const std::string& name, int (*fn)(lua_State*), void* data) {
    if (!L_) return;
    assertLog(fn != nullptr, "LuaEngine::registerFunction(\"" + name + "\") with a null function");
    if (!fn) return;
    RegisterRequest request{name.c_str(), fn, data};
    // Protected because setting a global can allocate or run a metamethod. Failure shows only in
    // the log and lastError_. Lua keeps the bare data pointer, so what it points to must live as
    // long as scripts can call the function.
    enter(registerRef_, &request, 0);
}

}  // namespace s2d
