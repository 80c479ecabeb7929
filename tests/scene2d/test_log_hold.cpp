// Holding log lines: a hold keeps only its own thread's lines, in order, and replaying them
// says them as if logged then (logOnce once per key, assertions recorded).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "scene2d/core/Log.h"

namespace {

// Whole messages are compared, so part of one does not count. The list outlives a single call,
// which is why the test below clears it at both ends.
bool recorded(const std::string& assertion) {
    const std::vector<std::string>& all = s2d::assertionMessages();
    return std::find(all.begin(), all.end(), assertion) != all.end();
}

}  // namespace

TEST(LogHold, KeepsItsThreadsLinesUntilReplayed) {
    s2d::clearAssertionMessages();
    s2d::LogCapture out;
    s2d::HeldLog held;
    std::thread worker([&held] {
        s2d::LogHold hold(&held);
        s2d::logLevel(s2d::LogLevel::Warning, "waves: %s is empty", "w.d");
        s2d::log("trace %d", 7);
        s2d::logOnce("log-hold-test-key", "first of the key");
        s2d::logOnce("log-hold-test-key", "second of the key");
        s2d::assertLog(false, "held assertion");
        s2d::assertLog(true, "never said");
    });
    worker.join();
    EXPECT_TRUE(out.lines().empty());
    EXPECT_FALSE(recorded("held assertion")) << "recorded only when said";
    // Five lines: the warning, the trace, both logOnce lines and the failed assertion. The key is
    // not looked at while holding, so the second logOnce line is held too and drops out only at
    // replay. The assertion that held true leaves nothing.
    ASSERT_EQ(held.lines().size(), 5u);

    s2d::logLevel(s2d::LogLevel::Warning, "before");
    held.replay();
    const std::vector<std::string> said = {"before", "waves: w.d is empty", "trace 7",
                                           "first of the key", "held assertion"};
    EXPECT_EQ(out.lines(), said);
    EXPECT_TRUE(recorded("held assertion"));

    held.replay();  // the key is known now: its line is not said again
    // The second replay adds only the warning, the trace and the assertion: 5 + 3 = 8, which is 2
    // * 5 - 2. Missing are "before", which was never held, and the line of the known key.
    const size_t twice = 2 * said.size() - 2;
    EXPECT_EQ(out.lines().size(), twice);
    EXPECT_EQ(std::count(out.lines().begin(), out.lines().end(), "first of the key"), 1);
    s2d::clearAssertionMessages();
}

TEST(LogHold, OtherThreadsLogAsUsualAndInnerHoldsTakeTheLines) {
    s2d::LogCapture out;
    s2d::HeldLog outer, inner;
    {
        s2d::LogHold holdOuter(&outer);
        // Joined at once, so this thread logs while holdOuter is surely still in force on the main
        // one.
        std::thread([] { s2d::logLevel(s2d::LogLevel::Error, "from another thread"); }).join();
        s2d::log("outer 1");
        {
            s2d::LogHold holdInner(&inner);
            s2d::log("inner");
        }
        // With the inner hold gone, lines go to the outer one again.
        s2d::log("outer 2");
    }
    s2d::log("after");
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"from another thread", "after"}));
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[0].text, "outer 1");
    EXPECT_EQ(outer.lines()[1].text, "outer 2");
    ASSERT_EQ(inner.lines().size(), 1u);
    EXPECT_EQ(inner.lines()[0].text, "inner");
    EXPECT_EQ(inner.lines()[0].level, s2d::LogLevel::Info);
}
