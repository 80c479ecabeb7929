// The Lua engine for data scripts: only the safe libraries, errors returned, runaways stopped.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <lua.hpp>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/LuaEngine.h"
#include "support/ChildRun.h"
#include "support/TempDir.h"

using s2d::LuaEngine;

namespace {

// One script with its expected outcome. For scripts that succeed errorPart is empty and not looked
// at; the test then wants lastError() to be empty.
struct ScriptCase {
    const char* what;
    const char* code;
    bool ok;
    const char* errorPart;  // expected in lastError() when the run fails
};

// Three kinds of script share this table: ones that must work, ones that must fail with an error
// of their own, and ones that reach for something withheld. For the last kind errorPart names the
// global, so the case passes only if Lua complains about that very name and not about something
// else on the way.
const ScriptCase kScripts[] = {
    {"valid", "function getBossTotal() return 2 end", true, ""},
    {"string, table and math",
     "local t = {} table.insert(t, string.rep('x', 3)) "
     "assert(#t[1] == 3 and math.floor(2.5) == 2)",
     true, ""},
    {"coroutines of the base library",
     "local co = coroutine.create(function() return 1 end) "
     "assert(coroutine.resume(co))",
     true, ""},
    {"syntax error", "function f( return end", false, "stage.lua:1:"},
    {"runtime error", "local t = nil\nlocal x = t.field", false, "stage.lua:2: attempt to index"},
    {"error() with a table", "error({})", false, "error object is not a string"},
    {"runaway loop", "while true do end", false, "instruction limit reached"},
    {"runaway loop that catches the limit",
     "while true do pcall(function() while true do end end) end", false,
     "instruction limit reached"},
    {"runaway loop in a coroutine",
     "local co = coroutine.wrap(function() while true do end end) co()", false,
     "instruction limit reached"},
    {"print with a failing __tostring",
     "print(setmetatable({}, {__tostring = function() error('no text') end}))", false, "no text"},
    {"memory hog", "local s = string.rep('x', 2^27)", false, "not enough memory"},
    {"io is not there", "io.write('x')", false, "global 'io'"},
    {"os is not there", "os.exit(1)", false, "global 'os'"},
    {"dofile is not there", "dofile('/etc/passwd')", false, "global 'dofile'"},
    {"loadfile is not there", "loadfile('x.lua')", false, "global 'loadfile'"},
    {"loadstring is not there", "loadstring('return 1')", false, "global 'loadstring'"},
    {"load is not there", "load(function() return nil end)", false, "global 'load'"},
    {"require is not there", "require('os')", false, "global 'require'"},
    {"module is not there", "module('m')", false, "global 'module'"},
    {"package is not there", "package.loadlib('x', 'y')", false, "global 'package'"},
    {"debug is not there", "debug.getinfo(1)", false, "global 'debug'"},
    {"precompiled chunk", "\033Lua\x51", false, "precompiled chunks are not accepted"},
    {"newproxy is not there", "newproxy(true)", false, "global 'newproxy'"},
    {"xpcall: results, and the handler's answer to an error",
     "assert(select('#', xpcall(function() return 1, 2 end, print)) == 3) "
     "local ok, msg = xpcall(function() error('x', 0) end, function(e) return 'handled ' .. e end) "
     "assert(not ok and msg == 'handled x')",
     true, ""},
    {"an error in the xpcall handler reaches the run",
     "xpcall(function() error('x') end, function() error('handler broke') end)", false,
     "handler broke"},
    {"pattern functions",
     "assert(('time12'):match('^time(%d+)$') == '12') "
     "assert(select(2, ('a,b,,c'):gsub(',', ';')) == 3) "
     "local n = 0 for w in ('a b c'):gmatch('%a') do n = n + 1 end assert(n == 3) "
     "assert(string.find('a+b', '+', 1, true) == 2 and string.find('abc', '[^a]') == 2)",
     true, ""},
    {"string.rep", "assert(string.rep('ab', 3) == 'ababab' and string.rep('x', 0) == '')", true,
     ""},
    {"sort with and without an order function",
     "local t = {3, 1, 2} table.sort(t) assert(t[1] == 1 and t[3] == 3) "
     "table.sort(t, function(a, b) return a > b end) assert(t[1] == 3 and t[3] == 1)",
     true, ""},
};

TEST(LuaEngineScripts, TableOfScripts) {
    for (const ScriptCase& c : kScripts) {
        // A new engine for each case, so globals or metatables set by one script cannot change the
        // outcome of the next.
        LuaEngine lua;
        // Low enough that the endless loops stop quickly, yet ample for the scripts that should
        // succeed.
        lua.setInstructionLimit(100000);
        s2d::LogCapture log;
        EXPECT_EQ(lua.runString(c.code, "stage.lua"), c.ok) << c.what << ": " << lua.lastError();
        if (c.ok) {
            EXPECT_TRUE(lua.lastError().empty()) << c.what;
        } else {
            EXPECT_NE(lua.lastError().find(c.errorPart), std::string::npos)
                << c.what << ": " << lua.lastError();
            // The log must hold the same text that lastError() returns, so the two reports of one
            // failure cannot drift apart.
            EXPECT_TRUE(log.contains(lua.lastError())) << c.what << ": the error is logged";
        }
        // Results and error objects must both be popped, whichever way the run ended. A value left
        // behind would pile up on the stack with each further run.
        EXPECT_EQ(lua_gettop(lua.state()), 0) << c.what << ": the stack is left clean";
    }
}

TEST(LuaEngineScripts, StateSurvivesAnError) {
    LuaEngine lua;
    s2d::LogCapture quiet;
    ASSERT_TRUE(
        lua.runString("count = 1 function bump() count = count + 1 return count end", "a.lua"));
    // The assignment comes before error(), so it has already taken effect when the run fails.
    EXPECT_FALSE(lua.runString("count = 10 error('boom')", "b.lua"));
    // Globals set before the error stay, as stage scripts rely on.
    std::vector<int> out;
    ASSERT_TRUE(lua.callFunction("bump", {}, 1, &out));
    // 10 from the failed script plus 1 from bump. Had the error undone the assignment, the answer
    // would be 2.
    EXPECT_EQ(out, std::vector<int>{11});
}

TEST(LuaEngineScripts, LimitAppliesToEachRunNotToTheirSum) {
    LuaEngine lua;
    lua.setInstructionLimit(50000);
    ASSERT_TRUE(
        lua.runString("function work() local s = 0 for i = 1, 5000 do s = s + i end "
                      "return s end",
                      "work.lua"));
    std::vector<int> out;
    // Each pass of the loop in work() needs at least an addition and a loop step, so one call
    // takes about 10000 instructions and twenty take about 200000. That is four times the limit of
    // 50000, so a count carried over from call to call would fail here after a few rounds.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(lua.callFunction("work", {}, 1, &out)) << i;
    // The sum of 1 to 5000 is 5000 * 5001 / 2 = 12502500. It also shows that the last call ran to
    // its end.
    EXPECT_EQ(out, std::vector<int>{12502500});
    s2d::LogCapture quiet;
    // Only defines spin, so this run ends normally; the loop starts with the call below.
    ASSERT_TRUE(lua.runString("function spin() while true do end end", "spin.lua"));
    EXPECT_FALSE(lua.callFunction("spin", {}, 0, nullptr));
    EXPECT_NE(lua.lastError().find("instruction limit reached"), std::string::npos);
    // After a stopped call the engine runs normally again.
    EXPECT_TRUE(lua.callFunction("work", {}, 1, &out));
}

// The body of a Lua function f and the ints its results must become. The length of expected is
// also the number of results the test asks for.
struct ResultCase {
    const char* body;
    std::vector<int> expected;
};

TEST(LuaEngineCalls, ResultsAreTruncatedTowardZero) {
    // Numbers lose their fraction toward zero, so -2.9 gives -2 and not -3. Those beyond the range
    // of int stop at its ends, and NaN gives 0; a plain C++ cast of such values would be
    // undefined. Anything that is not a number reads as 0, even a string that Lua itself would
    // convert in arithmetic.
    const ResultCase cases[] = {
        {"return 7", {7}},
        {"return 2.9, -2.9", {2, -2}},
        {"return 0.5, -0.5", {0, 0}},
        {"return 'text', nil, {}", {0, 0, 0}},
        {"return '42'", {0}},  // a numeric string is not a number
        {"return 1e300, -1e300", {INT_MAX, INT_MIN}},
        {"return 0/0", {0}},
        {"return", {0, 0}},          // missing results read as 0
        {"return 1, 2, 3", {1, 2}},  // extra results are dropped
    };
    for (const ResultCase& c : cases) {
        LuaEngine lua;
        ASSERT_TRUE(lua.runString(std::string("function f() ") + c.body + " end", "r.lua"));
        // The 99 shows whether callFunction replaces the contents of out: if it appended, or left
        // out alone, the comparison would fail.
        std::vector<int> out{99};
        // Asking for expected.size() results is what makes the last two cases work: a bare return
        // is asked for two and gets {0, 0}, while "return 1, 2, 3" is asked for two and loses the
        // 3.
        ASSERT_TRUE(lua.callFunction("f", {}, static_cast<int>(c.expected.size()), &out)) << c.body;
        EXPECT_EQ(out, c.expected) << c.body;
        EXPECT_EQ(lua_gettop(lua.state()), 0) << c.body;
    }
}

TEST(LuaEngineCalls, ArgumentsAndMissingFunctions) {
    LuaEngine lua;
    ASSERT_TRUE(lua.runString("function sub(a, b) return a - b end", "s.lua"));
    std::vector<int> out;
    // Subtraction shows the order of the arguments: 10 - 3 is 7, and swapped they would give -7.
    ASSERT_TRUE(lua.callFunction("sub", {10, 3}, 1, &out));
    EXPECT_EQ(out, std::vector<int>{7});
    EXPECT_TRUE(lua.hasFunction("sub"));
    EXPECT_FALSE(lua.hasFunction("getPoints"));

    s2d::LogCapture log;
    EXPECT_FALSE(lua.callFunction("getPoints", {}, 1, &out));
    // Before the failed call out still held the 7 from sub. It must come back empty, so that a
    // caller cannot take an old result for a new one.
    EXPECT_TRUE(out.empty());
    EXPECT_NE(lua.lastError().find("getPoints"), std::string::npos);
    ASSERT_TRUE(lua.runString("notAFunction = 3", "n.lua"));
    // The global exists but holds a number, so the check must look at its type and not only at
    // whether it is nil.
    EXPECT_FALSE(lua.hasFunction("notAFunction"));
    EXPECT_FALSE(lua.callFunction("notAFunction", {}, 0, nullptr));
    // Neither the missing function nor the global of the wrong type may leave its value on the
    // stack.
    EXPECT_EQ(lua_gettop(lua.state()), 0);
}

// Scripts that escaped the limits once (they hung or ended the process): each now ends with
// the expected error. Every case runs in a child process, so a hang fails the case instead of
// stalling the suite.
enum class Then { Nothing, Call, Look, Register };

// A script, what the game does afterwards, and the error that has to come out of the last of these
// steps.
struct EscapeCase {
    const char* what;
    const char* code;
    // With Nothing the script itself must fail. With the other values the script only prepares the
    // globals table, and the later step from C++ must run into the trap and survive it.
    Then then;  // what the game does with the state after the script ran
    int instructionLimit;
    const char* errorPart;  // expected in the last error
};

// The two finalizer cases end at the missing newproxy, so their looping __gc function is never
// attached. In the coroutine chain each of the 151 levels loops 90000 times, which fits a limit of
// 100000 by itself; only a budget shared by the coroutines stops it. The last case builds strings
// of 2 MB per pass under a limit of 2000000000 instructions, so the clock has to end it long
// before the count does.
const EscapeCase kEscapes[] = {
    {"xpcall whose handler loops (the limit's error is raised with the hooks off)",
     "xpcall(function() while true do end end, function() while true do end end)", Then::Nothing,
     100000, "instruction limit reached"},
    {"a finalizer that loops in a collection",
     "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
     "p = nil collectgarbage()",
     Then::Nothing, 100000, "global 'newproxy'"},
    {"a finalizer that loops when the state closes",
     "keep = newproxy(true) getmetatable(keep).__gc = function() while true do end end",
     Then::Nothing, 100000, "global 'newproxy'"},
    {"a chain of coroutines, each with a budget of its own",
     "local function spin(n) for i = 1, 90000 do end "
     "if n > 0 then coroutine.wrap(spin)(n - 1) end end spin(150)",
     Then::Nothing, 100000, "instruction limit reached"},
    {"globals whose __index loops, hit by the game's call",
     "setmetatable(_G, {__index = function() while true do end end})", Then::Call, 100000,
     "instruction limit reached"},
    {"globals whose __index raises, hit by the game's call",
     "setmetatable(_G, {__index = function(t, k) error('no global ' .. k, 0) end})", Then::Call,
     100000, "no global getPoints"},
    {"globals whose __index loops, hit by the game's look",
     "setmetatable(_G, {__index = function() while true do end end})", Then::Look, 100000,
     "instruction limit reached"},
    {"globals whose __newindex raises, hit by a registration",
     "setmetatable(_G, {__newindex = function() error('read-only globals', 0) end})",
     Then::Register, 100000, "read-only globals"},
    {"string.rep of an empty string a huge number of times",
     "for i = 1, 1e9 do local s = string.rep('', 2^31 - 1) end", Then::Nothing, 100000,
     "instruction limit reached"},
    {"a pattern search that backtracks without end",
     "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')", Then::Nothing, 100000,
     "instruction limit reached"},
    {"a sort without an order function (comparisons in C)",
     "local t = {string.byte(string.rep('x', 7000), 1, -1)} table.sort(t)", Then::Nothing, 100000,
     "instruction limit reached"},
    {"instructions that each take long, under a generous instruction limit",
     "local s = string.rep('x', 2^20) while true do local t = s .. s end", Then::Nothing,
     2000000000, "time limit reached"},
};

// Serves only to be registered: its case is about the registration failing. Returning 0 tells Lua
// that there are no results.
int countingFunction(lua_State*) {
    return 0;
}

TEST(LuaEngineLimits, EscapesFromTheLimitsEndWithAnError) {
    // The child returns one string that carries both the outcome and the error text. The parent
    // checks that the child came back at all before it reads anything from that string.
    for (const EscapeCase& c : kEscapes) {
        const testsupport::ChildResult r = testsupport::runInChild(
            [&c] {
                s2d::LogCapture quiet;
                LuaEngine lua;
                lua.setInstructionLimit(c.instructionLimit);
                bool ok = lua.runString(c.code, "escape.lua");
                // Overwrites the result of the script on purpose: for these cases the script must
                // merely set the trap, and the call has to fail.
                if (c.then == Then::Call) ok = lua.callFunction("getPoints", {}, 1, nullptr);
                // A false alone would also mean that the function is simply absent. The expected
                // error text is what proves that the lookup ran into __index and was stopped.
                if (c.then == Then::Look) ok = lua.hasFunction("getPoints");
                if (c.then == Then::Register) {
                    lua.registerFunction("addEnemy", countingFunction);
                    // The outcome of a registration is read from lastError(). It is empty after a
                    // script that succeeded, so a text here comes from registerFunction.
                    ok = lua.lastError().empty();
                }
                return std::string(ok ? "ok: " : "failed: ") + lua.lastError();
            },
            30);
        // Tells a hang or a crash apart from a wrong answer, which the next two checks deal with.
        EXPECT_TRUE(r.finished && r.exitCode == 0) << c.what << ": " << r.describe();
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix; otherwise rfind returns npos.
        EXPECT_EQ(r.output.rfind("failed: ", 0), 0u) << c.what << ": " << r.describe();
        EXPECT_NE(r.output.find(c.errorPart), std::string::npos) << c.what << ": " << r.describe();
    }
}

TEST(LuaEngineLimits, AnErrorOutsideEveryProtectedCallIsLoggedBeforeTheProcessEnds) {
    // Lua ends the process after the panic handler, through exit() and its handlers: that runs
    // in a fresh process, as a fork of this one would lack the threads (the picture decoders
    // that earlier tests started) those handlers stop and wait for.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child only, so the log sink set inside it does not touch this
    // process. Both the exit code 1 and the text must match.
    EXPECT_EXIT(
        {
            s2d::setLogSink([](s2d::LogLevel, const std::string& line) {
                // EXPECT_EXIT compares its pattern with what the child wrote to stderr, so the log
                // has to go there to be seen.
                std::fprintf(stderr, "%s\n", line.c_str());
            });
            LuaEngine lua;
            lua_pushstring(lua.state(), "raised outside a protected call");
            lua_error(lua.state());
        },
        ::testing::ExitedWithCode(1), "lua: unprotected error.*raised outside a protected call");
    GTEST_FLAG_SET(death_test_style, style);
}

// Adds up the arguments and does not count the calls: after addEnemy(1), addEnemy(2) and
// addEnemy(3) it is 6. It is a global because Lua takes a plain function pointer, which cannot
// carry state of its own.
int g_addEnemyCalls = 0;
// For an argument that is no integer, luaL_checkinteger raises a Lua error and does not return, so
// the total stays as it was. The 1 returned is the number of results pushed, not a value for the
// script.
int addEnemy(lua_State* L) {
    g_addEnemyCalls += static_cast<int>(luaL_checkinteger(L, 1));
    lua_pushinteger(L, g_addEnemyCalls);
    return 1;
}

TEST(LuaEngineCalls, RegisteredFunctionIsCalledFromTheScript) {
    LuaEngine lua;
    // The global keeps its value when tests are repeated in one process, so it has to start from 0
    // here.
    g_addEnemyCalls = 0;
    lua.registerFunction("addEnemy", addEnemy);
    ASSERT_TRUE(lua.runString("total = 0 for i = 1, 3 do total = addEnemy(i) end", "e.lua"));
    EXPECT_EQ(g_addEnemyCalls, 6);
    // A second script reads the global that the first one set, which works because both run in the
    // same state.
    ASSERT_TRUE(lua.runString("function getTotal() return total end", "t.lua"));
    std::vector<int> out;
    ASSERT_TRUE(lua.callFunction("getTotal", {}, 1, &out));
    EXPECT_EQ(out, std::vector<int>{6});
    // An error raised inside the C function is caught like a script error.
    s2d::LogCapture quiet;
    EXPECT_FALSE(lua.runString("addEnemy('many')", "bad.lua"));
    EXPECT_NE(lua.lastError().find("bad argument #1 to 'addEnemy'"), std::string::npos)
        << lua.lastError();
}

TEST(LuaEngineFiles, RunFileReadsThroughTheResourceRoots) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.write("scripts/pass1.lua", "function getTriggerPointCount() return 12 end"));
    // The search paths belong to one shared instance, so they are kept here and put back at the
    // end for the tests that follow.
    std::vector<std::string> saved = s2d::FileUtils::instance().searchPaths();
    s2d::FileUtils::instance().setSearchPaths({dir.path()});

    LuaEngine lua;
    ASSERT_TRUE(lua.runFile("scripts/pass1.lua")) << lua.lastError();
    std::vector<int> out;
    ASSERT_TRUE(lua.callFunction("getTriggerPointCount", {}, 1, &out));
    EXPECT_EQ(out, std::vector<int>{12});

    s2d::LogCapture log;
    EXPECT_FALSE(lua.runFile("scripts/pass9.lua"));
    // The error must name the path that was asked for, so that a missing script can be found from
    // the log.
    EXPECT_NE(lua.lastError().find("scripts/pass9.lua"), std::string::npos);
    // This is the file that was just run by its relative name, so it does exist; what fails is the
    // way it is addressed.
    EXPECT_FALSE(lua.runFile(dir.file("scripts/pass1.lua")));  // absolute: refused
    s2d::FileUtils::instance().setSearchPaths(saved);
}

TEST(LuaEngineFiles, PrintGoesToTheLog) {
    LuaEngine lua;
    s2d::LogCapture log;
    ASSERT_TRUE(lua.runString("print('boss', 3)", "p.lua"));
    // As in plain Lua, print turns the number into text and puts a tab between its arguments.
    EXPECT_TRUE(log.contains("boss\t3"));
}

}  // namespace
