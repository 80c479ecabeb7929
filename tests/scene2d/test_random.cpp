// The one random source: fractions stay below 1 at the top of the 31-bit range, and a seed
// gives the same sequence again.
#include <gtest/gtest.h>

#include <vector>

#include "scene2d/core/Random.h"

TEST(Random, FractionsStayInsideZeroToOne) {
    const struct {
        int32_t value;
        float low, high;
    } cases[] = {
        {0, 0.0f, 0.0f},
        {1 << 30, 0.5f, 0.5f},
        {2147483647 - 63, 0.99f, 1.0f},  // would round up to 1 as a float
        {2147483647, 0.99f, 1.0f},
    };
    for (const auto& c : cases) {
        const float f = s2d::fractionOf(c.value);
        EXPECT_GE(f, c.low) << c.value;
        EXPECT_LE(f, c.high) << c.value;
        EXPECT_LT(f, 1.0f) << c.value;
    }
}

TEST(Random, ASeedReplaysItsSequence) {
    auto draw = [](uint64_t seed) {
        s2d::setRandomSeed(seed);
        std::vector<int32_t> out;
        for (int i = 0; i < 16; ++i) out.push_back(s2d::random31());
        return out;
    };
    const std::vector<int32_t> first = draw(7);
    EXPECT_EQ(draw(7), first);
    EXPECT_NE(draw(8), first);
    for (int32_t v : first) EXPECT_GE(v, 0);
}
