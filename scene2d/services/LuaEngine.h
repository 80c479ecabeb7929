#pragma once
// Lua 5.1 for data scripts (stage scripts, plane parameters).
//
// A script gets the base, table, string and math libraries only; the base functions that
// reach files or load code from outside (dofile, loadfile, load, loadstring, require,
// module, collectgarbage's generational knobs are harmless and stay) are removed. An
// instruction limit stops a script that runs away; the call then fails like a script error.
// Failures are returned as false with a message, never thrown.
#include <string>
#include <vector>

struct lua_State;

namespace s2d {

class LuaEngine {
public:
    LuaEngine();
    ~LuaEngine();
    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    // Runs the text of a script. `chunkName` appears in error messages.
    bool runString(const std::string& code, const std::string& chunkName);
    // Reads a script through the file utilities and runs it.
    bool runFile(const std::string& name);
    // Calls a global function with integer arguments; collects up to `results` return values
    // (numbers truncated toward zero; non-numbers read as 0).
    bool callFunction(const std::string& name, const std::vector<int>& args, int results,
                      std::vector<int>* out);
    bool hasFunction(const std::string& name);
    // Registers a C function as a global. Lua 5.1 unwinds errors with longjmp: `fn` must raise
    // them (luaL_check*, lua_error) before it makes any C++ object with a destructor.
    void registerFunction(const std::string& name, int (*fn)(lua_State*));
    // Instructions a single run or call may execute before it is stopped (default 10 million).
    void setInstructionLimit(int limit) { instructionLimit_ = limit; }
    const std::string& lastError() const { return lastError_; }
    lua_State* state() const { return L_; }

private:
    bool protectedCall(int nargs, int nresults);
    lua_State* L_ = nullptr;
    int instructionLimit_ = 10000000;
    std::string lastError_;
};

}  // namespace s2d
