// The desktop host's frame times: percentiles, the work and presented intervals of the drawn
// frames, the interruptions that measure no interval, and the file written at exit.
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "hosts/desktop/FrameStats.h"
#include "support/TempDir.h"

namespace {

TEST(FrameStats, PercentilesOfTheSortedValues) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    const Case cases[] = {
        {{}, 0.5, 0},           {{7}, 0.99, 7},         {{3, 1, 2}, 0.5, 2},
        {{4, 1, 3, 2}, 0.5, 2},  // the smallest that half do not exceed
        {{4, 1, 3, 2}, 0.0, 1}, {{4, 1, 3, 2}, 1.0, 4}, {std::vector<double>(99, 1.0), 0.99, 1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile(c.values, c.p), c.expected);
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    EXPECT_DOUBLE_EQ(percentile(hundred, 0.99), 99);
    EXPECT_DOUBLE_EQ(percentile(hundred, 0.5), 50);
}

TEST(FrameStats, WorkAndPresentedIntervalsWithInterruptions) {
    FrameStats stats;
    // Presents at 0, 16, 33 ms; then the game went away; presents at 1000 and 1050 ms.
    stats.frameDrawn(0.002, 0.000);
    stats.frameDrawn(0.004, 0.016);
    stats.frameDrawn(0.003, 0.033);
    stats.interrupted();
    stats.frameDrawn(0.010, 1.000);
    stats.frameDrawn(0.001, 1.050);
    const FrameStats::Summary work = stats.work();
    EXPECT_EQ(work.count, 5u);
    EXPECT_NEAR(work.p50, 3, 1e-9);
    EXPECT_NEAR(work.max, 10, 1e-9);
    const FrameStats::Summary presented = stats.presented();
    EXPECT_EQ(presented.count, 3u) << "no interval across the interruption";
    EXPECT_NEAR(presented.p50, 17, 1e-9);
    EXPECT_NEAR(presented.max, 50, 1e-9);
    EXPECT_NEAR(presented.p99, 50, 1e-9);

    testsupport::TempDir dir;
    ASSERT_TRUE(stats.write(dir.file("frames.json")));
    const nlohmann::json written =
        nlohmann::json::parse(testsupport::readFile(dir.file("frames.json")));
    EXPECT_EQ(written["frames"], 5);
    EXPECT_NEAR(written["work_ms"]["max"].get<double>(), 10, 1e-9);
    EXPECT_NEAR(written["presented_ms"]["p50"].get<double>(), 17, 1e-9);
    EXPECT_FALSE(stats.write(dir.file("no-such-folder/frames.json")));
}

}  // namespace
