#include "scene2d/services/LuaLimits.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <vector>

#include "scene2d/core/Log.h"

namespace s2d {
namespace lualimits {
namespace {

constexpr const char* kInstructionLimit = "instruction limit reached";
constexpr const char* kTimeLimit = "time limit reached";

// Raises the stop's error; from here on this thread looks at the limits at every instruction,
// so a script that catches the error cannot keep running.
int stop(lua_State* L, Limits& lim, const char* reason);

void countHook(lua_State* L, lua_Debug*) {
    Limits& lim = of(L);
    if (!lim.running) return;
    // The period this thread ran since its last look (a thread stopped once looks every
    // instruction; it goes back to the slice when a later run reaches it).
    const int period = lua_gethookcount(L);
    lim.instructionsLeft -= period;
    if (lim.stopReason) stop(L, lim, lim.stopReason);
    if (lim.instructionsLeft < 0) stop(L, lim, kInstructionLimit);
    if (std::chrono::steady_clock::now() >= lim.deadline) stop(L, lim, kTimeLimit);
    if (period != kSlice) lua_sethook(L, countHook, LUA_MASKCOUNT, kSlice);
}

int stop(lua_State* L, Limits& lim, const char* reason) {
    lim.stopReason = reason;
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    return luaL_error(L, "%s", reason);
}

// print() writes to the game's log instead of standard output. Lua 5.1 unwinds errors with
// longjmp, so every call that may fail comes before the first C++ object.
int luaPrint(lua_State* L) {
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1))
            return luaL_error(L, "'tostring' must return a string to 'print'");
        lua_replace(L, i);
    }
    std::string line;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) line += '\t';
        line += lua_tostring(L, i);
    }
    log("lua: %s", line.c_str());
    return 0;
}

// xpcall(f, handler): as Lua's, but the handler runs once the failed call has unwound, with
// the hooks on (Lua's own runs it inside the failing call, where an error raised by the count
// hook leaves the hooks off and a looping handler would never be stopped).
int boundedXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushvalue(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status == 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, 2);
        return lua_gettop(L) - 1;  // true and the results
    }
    // As in Lua, a memory error does not reach the handler.
    if (status != LUA_ERRMEM) {
        lua_pushvalue(L, 2);
        lua_insert(L, 3);
        lua_call(L, 1, 1);
    }
    lua_pushboolean(L, 0);
    lua_replace(L, 2);
    return 2;  // false and the handler's result
}

// coroutine.create / coroutine.wrap: a new thread may run one slice before it first looks at
// the budget, so it pays for that slice when it is made. Upvalue 1: Lua's own function.
int chargedCoroutine(lua_State* L) {
    charge(L, kSlice);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Calls upvalue 1 (Lua's own function) with this call's arguments.
int callOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// string.rep(s, n): Lua's loops n times even for an empty s; results beyond the memory
// limit are refused before any work.
int boundedRep(lua_State* L) {
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const lua_Integer n = luaL_checkinteger(L, 2);
    if (n <= 0 || length == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    const double bytes = static_cast<double>(length) * static_cast<double>(n);
    if (bytes > static_cast<double>(kMemoryLimit))
        return luaL_error(L, "not enough memory for string.rep of %f bytes", bytes);
    return callOriginal(L);
}

// The pattern functions: the worst case of the search is charged before it runs. Upvalue 1:
// Lua's own function; upvalue 2: 1 for find, 2 for gmatch (no anchor), 0 otherwise.
int chargedPattern(lua_State* L) {
    std::size_t subject = 0, pattern = 0;
    luaL_checklstring(L, 1, &subject);
    const char* p = luaL_checklstring(L, 2, &pattern);
    const int kind = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    const bool plain =
        kind == 1 && (lua_toboolean(L, 4) || std::strpbrk(p, "^$*+?.([%-") == nullptr);
    if (plain)
        charge(L, (static_cast<double>(subject) + 1) * (static_cast<double>(pattern) + 1));
    else
        charge(L, patternSteps(p, pattern, subject, kind != 2));
    return callOriginal(L);
}

// table.sort(t [, less]): without an order function, Lua's sort compares in C, where no hook
// looks; a Lua function comparing with '<' makes every comparison count. Upvalue 1: Lua's
// sort; upvalue 2: that function.
int countedSort(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    if (lua_isnoneornil(L, 2)) {
        lua_settop(L, 1);
        lua_pushvalue(L, lua_upvalueindex(2));
    }
    lua_settop(L, 2);
    return callOriginal(L);
}

// Replaces table[name] by a closure of fn with Lua's function as upvalue 1 and, when
// `withExtra`, the value on the top of the stack (taken off) as upvalue 2.
void wrap(lua_State* L, const char* table, const char* name, lua_CFunction fn, bool withExtra) {
    const int extra = withExtra ? 1 : 0;
    lua_getglobal(L, table);
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2 + extra);
        return;
    }
    if (withExtra) lua_pushvalue(L, -3);
    lua_pushcclosure(L, fn, 1 + extra);
    lua_setfield(L, -2, name);
    lua_pop(L, 1 + extra);
}

}  // namespace

void* allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* lim = static_cast<Limits*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        lim->memoryUsed -= osize;
        return nullptr;
    }
    if (nsize > osize && lim->memoryUsed - osize + nsize > kMemoryLimit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) lim->memoryUsed = lim->memoryUsed - osize + nsize;
    return p;
}

Limits& of(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return *static_cast<Limits*>(ud);
}

void beginRun(lua_State* L, long long instructions) {
    Limits& lim = of(L);
    lim.running = true;
    lim.stopReason = nullptr;
    lim.instructionsLeft = instructions;
    lim.deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(kTimeLimitSeconds));
    lua_sethook(L, countHook, LUA_MASKCOUNT, kSlice);
}

void endRun(lua_State* L) {
    lua_sethook(L, nullptr, 0, 0);
    of(L).running = false;
}

void charge(lua_State* L, double steps) {
    Limits& lim = of(L);
    if (!lim.running) return;
    if (lim.stopReason) stop(L, lim, lim.stopReason);
    if (steps > static_cast<double>(lim.instructionsLeft)) {
        lim.instructionsLeft = -1;
        stop(L, lim, kInstructionLimit);
    }
    lim.instructionsLeft -= static_cast<long long>(steps);
}

double patternSteps(const char* p, std::size_t length, std::size_t subjectLength,
                    bool anchorAllowed) {
    const double n1 = static_cast<double>(subjectLength) + 1;
    // Per item: the work it does at one position and the number of ways the rest of the
    // pattern is tried after it. From the end backwards, cost = work + ways x (cost of the rest).
    struct Item {
        double work, ways;
    };
    std::vector<Item> items;
    const auto setEnd = [&](std::size_t i) {  // past the ']' of the set that opens at i
        std::size_t j = i + 1;
        if (j < length && p[j] == '^') ++j;
        do {
            if (j >= length) return length;
            if (p[j++] == '%' && j < length) ++j;
        } while (j < length && p[j] != ']');
        return j + 1;
    };

    std::size_t i = 0;
    bool anchored = false;
    if (anchorAllowed && length > 0 && p[0] == '^') {
        anchored = true;
        i = 1;
    }
    while (i < length) {
        const char c = p[i];
        if (c == '(' || c == ')') {
            items.push_back({1, 1});
            ++i;
            continue;
        }
        if (c == '$' && i + 1 == length) break;
        std::size_t end = i + 1;
        if (c == '%' && i + 1 < length) {
            const char next = p[i + 1];
            if (next == 'b') {  // a balanced run: one scan forward
                items.push_back({n1, 1});
                i += 4;
                continue;
            }
            if (next == 'f') {  // a frontier: one look
                i += 2;
                if (i < length && p[i] == '[') i = setEnd(i);
                items.push_back({1, 1});
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(next))) {  // a back-reference
                items.push_back({n1, 1});
                i += 2;
                continue;
            }
            end = i + 2;
        } else if (c == '[') {
            end = setEnd(i);
        }
        const char q = end < length ? p[end] : '\0';
        if (q == '*' || q == '+' || q == '-') {  // counts the run, then tries each length
            items.push_back({n1, n1});
            i = end + 1;
        } else if (q == '?') {
            items.push_back({1, 2});
            i = end + 1;
        } else {
            items.push_back({1, 1});
            i = end;
        }
    }
    double steps = 1;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        steps = std::fmin(1e300, it->work + it->ways * steps);
    return steps * (anchored ? 1 : n1);
}

int openLibraries(lua_State* L) {
    const lua_CFunction libs[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    const char* const names[] = {"", LUA_TABLIBNAME, LUA_STRLIBNAME, LUA_MATHLIBNAME};
    for (int i = 0; i < 4; ++i) {
        lua_pushcfunction(L, libs[i]);
        lua_pushstring(L, names[i]);
        lua_call(L, 1, 0);
    }
    // Nothing a data script runs may read files, bring in code from outside its own text or
    // make a userdata with a finalizer (finalizers run with the hooks off).
    for (const char* fn :
         {"dofile", "loadfile", "load", "loadstring", "require", "module", "newproxy"}) {
        lua_pushnil(L);
        lua_setglobal(L, fn);
    }
    lua_register(L, "print", luaPrint);
    lua_register(L, "xpcall", boundedXpcall);
    wrap(L, "coroutine", "create", chargedCoroutine, false);
    wrap(L, "coroutine", "wrap", chargedCoroutine, false);
    wrap(L, "string", "rep", boundedRep, false);
    const struct {
        const char* name;
        int kind;
    } patterns[] = {{"find", 1}, {"match", 0}, {"gmatch", 2}, {"gfind", 2}, {"gsub", 0}};
    for (const auto& f : patterns) {
        lua_pushinteger(L, f.kind);
        wrap(L, "string", f.name, chargedPattern, true);
    }
    if (luaL_loadstring(L, "local a, b = ... return a < b") != 0) return lua_error(L);
    wrap(L, "table", "sort", countedSort, true);
    return 0;
}

}  // namespace lualimits
}  // namespace s2d
