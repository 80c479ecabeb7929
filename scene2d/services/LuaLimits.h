#pragma once
// The limits of a data script's Lua state (used by LuaEngine only).
//
// Memory: an allocator that refuses to hold more than kMemoryLimit bytes.
// Per run (one chunk or one call from the game): an instruction budget shared by the main
// thread and every coroutine the run reaches, and a wall-clock deadline for instructions
// whose own work is large (a comparison or a concatenation of long strings). The count hook
// looks at both every kSlice instructions in whichever thread runs; a coroutine is charged
// one slice when it is made, the most it can run before its first look.
// Library functions whose work is not made of Lua instructions are guarded: a pattern search
// is charged its worst case up front, string.rep refuses results beyond the memory limit,
// table.sort compares through a Lua function so that the hook sees every comparison.
// Lua 5.1 runs hooks, error handlers and finalizers with the hooks off; the state offers no
// finalizers (newproxy is gone) and an xpcall whose handler runs after the failed call has
// unwound, inside the run's limits.
#include <chrono>
#include <cstddef>

struct lua_State;

namespace s2d {
namespace lualimits {

constexpr std::size_t kMemoryLimit = 16u << 20;
constexpr int kSlice = 100;
constexpr double kTimeLimitSeconds = 1.0;

struct Limits {
    std::size_t memoryUsed = 0;
    bool running = false;
    long long instructionsLeft = 0;
    std::chrono::steady_clock::time_point deadline;
    // Why the current run was stopped (null while it may go on).
    const char* stopReason = nullptr;
};

// The allocator for lua_newstate; `ud` is the state's Limits.
void* allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
Limits& of(lua_State* L);

// Arms the limits for one run of `instructions` on L's main thread, and disarms them.
void beginRun(lua_State* L, long long instructions);
void endRun(lua_State* L);

// Takes `steps` from the running budget; raises the limit's error when it has no room for them.
void charge(lua_State* L, double steps);

// Opens the libraries a data script gets (base, table, string, math) without what reaches
// files, loads code or makes finalizers, and puts the guarded functions in place. A
// lua_CFunction: run it protected (lua_cpcall).
int openLibraries(lua_State* L);

// Worst-case steps of Lua 5.1's matcher for `pattern` over a subject of `subjectLength`
// bytes, every start position included (`anchorAllowed`: a leading '^' anchors, as it does
// for find, match and gsub but not gmatch). Patterns Lua refuses are estimated as far as
// they go; Lua then raises its own error.
double patternSteps(const char* pattern, std::size_t patternLength, std::size_t subjectLength,
                    bool anchorAllowed);

}  // namespace lualimits
}  // namespace s2d
