// Stage scripts: the three functions, the "time%d" keys, the 512-trigger table, the boss
// wave counts, the two registered functions, and the failure modes (errors and runaways before
// or in the functions, a missing file), which leave an empty stage; an error after the
// functions keeps what the script defined.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/gameplay/StageScript.h"
#include "game/gameplay/StageScriptDelegate.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"

namespace {
// The arguments are pasted in as Lua source after return, so a caller can pass any expression:
// "3", "nil", or a call such as "error('no points')" that fails only when the function is called.
std::string script(const std::string& count, const std::string& bosses, const std::string& points) {
    return "function getTriggerPointCount() return " + count +
           " end\n"
           "function getBossTotal() return " +
           bosses +
           " end\n"
           "function getPoints() return " +
           points + " end\n";
}

class RecordingDelegate : public StageScriptDelegate {
public:
    // Counts the calls, so a test can tell that each call from Lua arrives exactly once.
    void addEnemy() override { ++adds; }
    void timerCounter() override { ++timers; }
    int adds = 0;
    int timers = 0;
};
}  // namespace

TEST(StageScript, TimePointsComeFromTheTimeKeys) {
    StageScript s;
    ASSERT_TRUE(s.run(script("3", "1", "{ time0 = 120, time1 = 300 }"), "t", 2));
    EXPECT_TRUE(s.loaded());
    EXPECT_EQ(s.triggerCount(), 3);
    EXPECT_EQ(s.bossTotal(), 1);
    // A trigger without a key gets 0.
    EXPECT_EQ(s.triggerTimes(), (std::vector<int>{120, 300, 0}));
    // The 6 does not come from the script: the last argument of run is the stage number, and stage
    // 2 has the boss wave counts {6}.
    EXPECT_EQ(s.bossWaveCounts(), (std::vector<int>{6}));
}

TEST(StageScript, OnlyExactKeysForExistingTriggersCount) {
    StageScript s;
    ASSERT_TRUE(s.run(script("3", "0",
                             "{ Time0 = 5, time00 = 6, [0] = 7, time1 = 12.9, time2 = -1, "
                             "time3 = 44, time2x = 9, [\"time1 \"] = 8 }"),
                      "t", 1));
    // Trigger 0 stays at 0 because Time0, time00 and the number key [0] are not the key time0. For
    // trigger 1, 12.9 is cut to 12 and the key with a trailing space is ignored. Trigger 2 keeps
    // its -1 despite time2x, and time3 lies past the count of 3.
    EXPECT_EQ(s.triggerTimes(), (std::vector<int>{0, 12, -1}));
}

TEST(StageScript, TriggerCountIsCappedAt512) {
    StageScript s;
    s2d::LogCapture quiet;
    s2d::clearAssertionMessages();
    // 600 is cut to 512, which leaves triggers 0 to 511: time511 is the last key that counts and
    // time512 falls outside.
    ASSERT_TRUE(s.run(script("600", "1", "{ time511 = 9, time512 = 10 }"), "t", 1));
    EXPECT_EQ(s.triggerCount(), StageScript::kMaxTriggers);
    ASSERT_EQ(s.triggerTimes().size(), 512u);
    EXPECT_EQ(s.triggerTimes()[511], 9);
    // The cut is reported by one assertion message, and run still succeeds.
    EXPECT_EQ(s2d::assertionMessages().size(), 1u);
    s2d::clearAssertionMessages();
}

TEST(StageScript, BuildsTimeKeysForEveryTriggerOfTheTable) {
    std::string points = "{";
    // Trigger i gets the value i + 1, so no expected time is 0. A key that was missed would read
    // as 0 and show up, and a key shifted by one would give the wrong number.
    for (int i = 0; i < 512; ++i)
        points += " time" + std::to_string(i) + " = " + std::to_string(i + 1) + ",";
    points += " }";
    StageScript s;
    ASSERT_TRUE(s.run(script("512", "0", points), "t", 1));
    ASSERT_EQ(s.triggerTimes().size(), 512u);
    for (int i = 0; i < 512; ++i) EXPECT_EQ(s.triggerTimes()[static_cast<size_t>(i)], i + 1);
}

TEST(StageScript, FailuresLeaveAnEmptyStageAndAreReported) {
    struct Case {
        const char* what;
        std::string code;
    };
    // In the third case the error comes before the second half of the text, so only the count
    // function exists and the complete set after it is never reached. One of the two count
    // functions missing is enough to fail the stage.
    const Case cases[] = {
        {"syntax error", "function getTriggerPointCount( return 3 end"},
        {"error before the functions",
         "error('broken stage')\n" + script("3", "1", "{ time0 = 1 }")},
        {"error after only one function",
         "function getTriggerPointCount() return 3 end\nerror('broken stage')\n" +
             script("3", "1", "{ time0 = 1 }")},
        {"runaway count function",
         "function getTriggerPointCount() while true do end end\n"
         "function getBossTotal() return 1 end\n"},
        {"error in the boss function",
         "function getTriggerPointCount() return 4 end\n"
         "function getBossTotal() error('no') end\n"},
        {"missing count function", "function getBossTotal() return 1 end\n"},
    };
    for (const Case& c : cases) {
        StageScript s;
        // The limit ends the endless loop in the runaway case after 100000 instructions; the other
        // cases stop by themselves.
        s.setInstructionLimit(100000);
        s2d::LogCapture log;
        EXPECT_FALSE(s.run(c.code, "pass9.lua", 1)) << c.what;
        EXPECT_FALSE(s.loaded()) << c.what;
        EXPECT_EQ(s.triggerCount(), 0) << c.what;
        EXPECT_EQ(s.bossTotal(), 0) << c.what;
        EXPECT_TRUE(s.triggerTimes().empty()) << c.what;
        EXPECT_TRUE(s.bossWaveCounts().empty()) << c.what;
        EXPECT_FALSE(s.error().empty()) << c.what;
        EXPECT_TRUE(log.contains("stage script")) << c.what;
    }
}

// An error, or a runaway, while the text runs after it has defined its functions is reported,
// and the functions defined up to it give the stage (an empty stage would be unwinnable).
TEST(StageScript, AnErrorAfterTheFunctionsKeepsWhatTheScriptDefined) {
    // Each text is appended to a complete script, so all three functions exist by the time it
    // fails.
    const struct {
        const char* what;
        std::string after;
    } cases[] = {
        {"an error", "error('broken stage')\n"},
        {"a call of something undefined", "undefinedHelper(3)\n"},
        {"a runaway", "while true do end\n"},
        {"an error after a redefinition",
         "function getBossTotal() return 2 end\nlocal x = nil + 1\n"},
    };
    for (const auto& c : cases) {
        StageScript s;
        // Needed for the runaway case, whose loop would otherwise keep the test from ending soon.
        s.setInstructionLimit(100000);
        s2d::LogCapture log;
        EXPECT_TRUE(
            s.run(script("3", "1", "{ time0 = 120, time1 = 300 }") + c.after, "pass2.lua", 2))
            << c.what;
        EXPECT_TRUE(s.loaded()) << c.what;
        EXPECT_EQ(s.triggerCount(), 3) << c.what;
        // The last case redefines getBossTotal before its error, and the later definition counts:
        // 2 instead of 1.
        EXPECT_EQ(s.bossTotal(), c.after.find("return 2") == std::string::npos ? 1 : 2) << c.what;
        EXPECT_EQ(s.triggerTimes(), (std::vector<int>{120, 300, 0})) << c.what;
        EXPECT_EQ(s.bossWaveCounts(), (std::vector<int>{6})) << c.what;
        // The error text stays set although run returned true, so a caller must ask loaded(), not
        // error(), whether there is a stage.
        EXPECT_NE(s.error().find("pass2.lua"), std::string::npos) << c.what;
        EXPECT_TRUE(log.contains("what the script defined before the error is used")) << c.what;
    }
}

TEST(StageScript, FailingGetPointsKeepsTheCountsButNoTimePoints) {
    // Three ways for getPoints to fail: it raises an error, returns something that is not a table,
    // or never returns. The last wraps its loop in a function called on the spot, because only an
    // expression can follow return.
    const std::string cases[] = {
        "error('no points')",
        "42",
        "(function() while true do end end)()",
    };
    for (const std::string& points : cases) {
        StageScript s;
        s.setInstructionLimit(100000);
        s2d::LogCapture log;
        // The run succeeds because the two counts are good; stage 6 brings the boss wave counts
        // {5, 6}.
        ASSERT_TRUE(s.run(script("4", "2", points), "t", 6)) << points;
        EXPECT_EQ(s.triggerCount(), 4) << points;
        EXPECT_EQ(s.bossTotal(), 2) << points;
        EXPECT_EQ(s.bossWaveCounts(), (std::vector<int>{5, 6})) << points;
        EXPECT_TRUE(s.triggerTimes().empty()) << points;
        // This flag tells a failed getPoints from a table that lacks some keys, where the triggers
        // without a key get 0.
        EXPECT_FALSE(s.hasTimePoints()) << points;
        EXPECT_TRUE(log.contains("getPoints")) << points;
    }
}

TEST(StageScript, ARunAfterAFailureStartsClean) {
    StageScript s;
    s2d::LogCapture quiet;
    ASSERT_TRUE(s.run(script("2", "1", "{ time0 = 5 }"), "t", 3));
    // The same object is run again on purpose: the counts 2 and 1 of the good run must not survive
    // the failed one.
    EXPECT_FALSE(s.run("error('x')", "t", 3));
    EXPECT_EQ(s.triggerCount(), 0);
    EXPECT_TRUE(s.bossWaveCounts().empty());
}

TEST(StageScript, RegisteredFunctionsReachTheDelegate) {
    // The calls stand outside any function, so they are made while the text itself runs. The
    // assert makes the third addEnemy call and also checks that it gives Lua nothing back.
    const std::string code = script("1", "0", "{ time0 = 1 }") +
                             "addEnemy() addEnemy() timerCounter()\n"
                             "assert(addEnemy() == nil)\n";
    RecordingDelegate d;
    StageScript s;
    // The script is given the delegate's address, so the delegate is declared first and is
    // destroyed last.
    s.setDelegate(&d);
    ASSERT_TRUE(s.run(code, "t", 1));
    EXPECT_EQ(d.adds, 3);
    EXPECT_EQ(d.timers, 1);

    // Without a delegate the same code must still run to its end; the call then only leaves a log
    // line.
    StageScript plain;
    s2d::LogCapture log;
    ASSERT_TRUE(plain.run(code, "t", 1));
    EXPECT_TRUE(log.contains("test lua call addEnemy()"));
}

TEST(StageScript, FileNamesAndBossWaveCounts) {
    EXPECT_EQ(StageScript::fileName(3, 0), "scripts/pass3.lua");
    EXPECT_EQ(StageScript::fileName(2, 1), "scripts/pass_boss_2.lua");
    s2d::LogCapture quiet;
    s2d::clearAssertionMessages();
    EXPECT_EQ(StageScript::fileName(2, 5), "");
    // Fatal, because the next line reads element 0, which would be out of bounds in an empty list.
    ASSERT_EQ(s2d::assertionMessages().size(), 1u);
    EXPECT_NE(s2d::assertionMessages()[0].find("game style is wrong !"), std::string::npos);
    s2d::clearAssertionMessages();

    // Indexed by stage number. Stages 1 to 8 have counts, and the empty entries 0 and 9 check the
    // numbers just outside that range.
    const std::vector<int> table[] = {{},      {2, 5},           {6}, {10}, {6}, {7}, {5, 6},
                                      {6, 10}, {5, 6, 10, 6, 7}, {}};
    for (int stage = 0; stage <= 9; ++stage)
        EXPECT_EQ(StageScript::bossWaveCountsForStage(stage), table[stage]) << stage;
}

TEST(StageScript, MissingFileLeavesAnEmptyStage) {
    s2d::FileUtils& files = s2d::FileUtils::instance();
    const std::vector<std::string> saved = files.searchPaths();
    // This directory has no scripts/pass1.lua for the loader to find, which makes the load fail.
    files.setSearchPaths({VELK_SOURCE_DIR "/tests/game/fixtures"});
    StageScript s;
    s2d::LogCapture log;
    EXPECT_FALSE(s.load(1, 0));
    // Put back at once, as no fixture does it here. The check before it is non-fatal, so this line
    // is reached even when that check fails.
    files.setSearchPaths(saved);
    EXPECT_EQ(s.triggerCount(), 0);
    EXPECT_EQ(s.bossTotal(), 0);
    EXPECT_TRUE(s.triggerTimes().empty());
    EXPECT_TRUE(s.bossWaveCounts().empty());
    EXPECT_TRUE(log.contains("scripts/pass1.lua"));
}

// Damaged counts and time points: each is logged with the file, the function and the value,
// and read as the nearest count the stage can have.
TEST(StageScript, CountsAndTimePointsThatAreNotFrameCountsAreLogged) {
    struct Case {
        const char* count;
        const char* bosses;
        int triggers;
        int bossTotal;
        const char* logged;  // null: nothing is logged
    };
    // The string '12' counts as 0 although Lua itself would convert it in arithmetic: only real
    // numbers are taken. For 0/0 just the start of the message is compared, since the printed form
    // of a NaN differs between platforms.
    const Case cases[] = {
        {"3", "2", 3, 2, nullptr},
        {"'12'", "2", 0, 2, "getTriggerPointCount gave the string \"12\", not a number"},
        {"-1e300", "2", 0, 2, "getTriggerPointCount gave -1e+300, less than 0"},
        {"3", "nil", 3, 0, "getBossTotal gave nothing, not a number"},
        {"3", "{}", 3, 0, "getBossTotal gave a table, not a number"},
        {"3", "0/0", 3, 0, "getBossTotal gave"},
        {"3", "-7", 3, 0, "getBossTotal gave -7, less than 0"},
    };
    for (const Case& c : cases) {
        StageScript s;
        s2d::LogCapture log;
        // A damaged count is not a failed script: run returns true, and only the value concerned
        // is replaced.
        ASSERT_TRUE(s.run(script(c.count, c.bosses, "{}"), "scripts/pass4.lua", 4)) << c.count;
        EXPECT_EQ(s.triggerCount(), c.triggers) << c.count << " " << c.bosses;
        EXPECT_EQ(s.bossTotal(), c.bossTotal) << c.count << " " << c.bosses;
        if (c.logged) {
            EXPECT_TRUE(log.contains(std::string("stage script scripts/pass4.lua: ") + c.logged))
                << c.count << " " << c.bosses;
        } else {
            EXPECT_FALSE(log.contains("stage script")) << c.count << " " << c.bosses;
        }
    }

    StageScript s;
    s2d::LogCapture log;
    ASSERT_TRUE(
        s.run(script("4", "1", "{ time0 = -1e300, time1 = 'soon', time2 = 1e300, time3 = -1 }"),
              "scripts/pass4.lua", 4));
    // Values too large for an int are held at its ends: -1e300 becomes INT_MIN, which like any
    // negative time never fires, and 1e300 becomes INT_MAX. The string gives 0, the same as a
    // missing key, but with a log line.
    EXPECT_EQ(s.triggerTimes(), (std::vector<int>{INT_MIN, 0, INT_MAX, -1}));
    EXPECT_TRUE(log.contains("getPoints gave time0 = -1e+300; the trigger never fires"));
    EXPECT_TRUE(log.contains("getPoints gave time1 = the string \"soon\"; read as 0"));
    EXPECT_TRUE(log.contains("getPoints gave time2 = 1e+300; the trigger waits"));
    EXPECT_FALSE(log.contains("time3"));  // -1 is the word for "never"
}
