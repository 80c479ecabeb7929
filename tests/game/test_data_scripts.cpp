// The two data-script readers (stage script, plane parameters) against scripts that turn the
// readers' own look-ups against them: a metatable on the globals that loops or swallows
// assignments. Each case runs in a child process, so a hang or an ended process fails the
// case instead of stopping the suite.
#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/PlayerParams.h"
#include "game/gameplay/PlayerParamsReader.h"
#include "game/gameplay/StageScript.h"
#include "scene2d/core/Log.h"
#include "support/ChildRun.h"

namespace {

const char* const kStageFunctions =
    "function getTriggerPointCount() return 3 end\n"
    "function getBossTotal() return 1 end\n"
    "function getPoints() return { time0 = 60 } end\n";
const char* const kPlaneFunction = "function getPlayer0Params() return { player_hp = 5 } end\n";
// Assignments to new globals vanish and reading a missing one never ends.
const char* const kTrapGlobals =
    "setmetatable(_G, { __newindex = function() end, "
    "__index = function() while true do end end })\n";

struct Case {
    const char* what;
    bool stage;  // the stage script reader, else the plane parameter reader
    std::string code;
    const char* expected;  // the reader's result, as the child reports it
};

TEST(DataScripts, TheReadersLookUpsRunInsideTheLimits) {
    const Case cases[] = {
        {"stage script: globals that raise on every missing name", true,
         "setmetatable(_G, { __index = function(t, k) error('no global ' .. k, 0) end })",
         "false 0 0"},
        {"stage script: functions defined, then globals that trap the reader's own names", true,
         std::string(kStageFunctions) + kTrapGlobals, "true 3 1 60"},
        {"plane script: the function defined, then globals that trap the reader's own names", false,
         std::string(kPlaneFunction) + kTrapGlobals, "true 5"},
    };
    for (const Case& c : cases) {
        const testsupport::ChildResult r = testsupport::runInChild(
            [&c] {
                s2d::LogCapture quiet;
                if (c.stage) {
                    StageScript s;
                    s.setInstructionLimit(100000);
                    const bool ok = s.run(c.code, "scripts/pass1.lua", 1);
                    std::string text = std::string(ok ? "true " : "false ") +
                                       std::to_string(s.triggerCount()) + " " +
                                       std::to_string(s.bossTotal());
                    if (!s.triggerTimes().empty())
                        text += " " + std::to_string(s.triggerTimes()[0]);
                    return text;
                }
                PlayerParams p;
                const bool ok = PlayerParamsReader::read(c.code, 0, &p, 100000);
                return std::string(ok ? "true " : "false ") + std::to_string(p.player_hp);
            },
            30);
        EXPECT_TRUE(r.finished && r.exitCode == 0) << c.what << ": " << r.describe();
        EXPECT_EQ(r.output, c.expected) << c.what;
    }
}

}  // namespace
