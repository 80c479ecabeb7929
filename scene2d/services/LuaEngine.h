#pragma once
// Lua 5.1 for data scripts (stage scripts, plane parameters).
//
// A script gets the base, table, string and math libraries only; the base functions that
// reach files or load code from outside (dofile, loadfile, load, loadstring, require,
// module) and newproxy are removed. Every run (a chunk, or one call from the game) has an
// instruction limit shared by all the coroutines it reaches, a time limit of one second and
// the state's memory limit (see LuaLimits.h); a run that reaches one fails like a script
// error. Everything the engine does in the state runs protected, global look-ups included
// (a script may put a metatable on its globals), so no script can stop the process; an error
// that still escapes is logged before Lua ends the process.
// Failures are returned as false with a message (also logged), never thrown. Main thread.
#include <functional>
#include <string>
#include <vector>

struct lua_State;

namespace s2d {

// One result of a call as the script gave it.
struct LuaResult {
    int type = 0;       // lua_type: LUA_TNIL for a missing result, LUA_TNUMBER, LUA_TSTRING...
    double number = 0;  // the value, for a number
    std::string text;   // a string's text (its first 64 bytes)

    bool isNumber() const;
    // Numbers truncated toward zero and clamped to the int range; NaN and anything else 0.
    int toInt() const;
    // For log lines: "12", "-1e+300", "the string \"abc\"", "a table", "nothing".
    std::string describe() const;
};

class LuaEngine {
public:
    static constexpr int kDefaultInstructionLimit = 10000000;

    LuaEngine();
    ~LuaEngine();
    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    // Reads a call's results in place: `first` is the stack index of the first one. It runs
    // outside the protected call and may only read raw, without allocating or running script
    // code: lua_type, lua_tonumber, lua_toboolean, lua_tolstring on strings, and lua_next
    // with lua_pushnil / lua_pushvalue / lua_pop (at most four slots). The engine pops the
    // results afterwards.
    using ResultReader = std::function<void(lua_State* L, int first)>;

    // Runs the text of a script. `chunkName` appears in error messages.
    bool runString(const std::string& code, const std::string& chunkName);
    // Reads a script through the file utilities and runs it.
    bool runFile(const std::string& name);
    // Calls a global function with integer arguments and collects `results` return values
    // (at most 16; missing ones read as nil).
    bool callAndRead(const std::string& name, const std::vector<int>& args, int results,
                     const ResultReader& read);
    bool callForValues(const std::string& name, const std::vector<int>& args, int results,
                       std::vector<LuaResult>* out);
    // The same, each result as LuaResult::toInt().
    bool callFunction(const std::string& name, const std::vector<int>& args, int results,
                      std::vector<int>* out);
    bool hasFunction(const std::string& name);
    // Registers a C function as a global; `data` becomes its upvalue 1 (a light userdata,
    // lua_touserdata(L, lua_upvalueindex(1))). Lua 5.1 unwinds errors with longjmp: `fn`
    // must raise them (luaL_check*, lua_error) before it makes any C++ object with a
    // destructor.
    void registerFunction(const std::string& name, int (*fn)(lua_State*), void* data = nullptr);
    // Instructions a single run may execute before it is stopped (0 or less: the default).
    void setInstructionLimit(int limit);
    const std::string& lastError() const { return lastError_; }
    // For looking only (lua_gettop in tests); everything that may raise goes through the
    // calls above.
    lua_State* state() const { return L_; }

private:
    // Calls one of the engine's own C functions (made at set-up) protected, under the run's
    // limits, with `request` as its light userdata argument; leaves `results` values.
    bool enter(int function, void* request, int results);
    // After a run: false with the error recorded, logged and popped when `status` is not 0.
    bool finish(int status);

    lua_State* L_ = nullptr;
    int instructionLimit_ = kDefaultInstructionLimit;
    std::string lastError_;
    // Registry references of the engine's own functions, made in protected mode at set-up so
    // that a later call needs no allocation outside a protected call.
    int callRef_ = 0;
    int registerRef_ = 0;
};

}  // namespace s2d
