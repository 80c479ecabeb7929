// The mix's peak limiter: what it lets through unchanged, how far it lowers a peak, how the
// gain comes back, and what it does with samples that are not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "scene2d/services/PeakLimiter.h"

namespace {

constexpr int kRate = 1000;  // frames per second: one frame a millisecond keeps times readable

float peakOf(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(PeakLimiter, NoSampleLeavesAboveTheCeiling) {
    const struct {
        const char* name;
        std::vector<float> in;  // stereo frames
    } cases[] = {
        {"one frame far over", {0.1f, 0.1f, 3.0f, -0.2f, 0.1f, 0.1f}},
        {"negative peaks", {-0.95f, -1.7f, -4.0f, 0.3f}},
        {"a run over the ceiling", std::vector<float>(200, 1.5f)},
        {"just over", {0.8912f, 0.8912f, 0.9f, 0.0f}},
        {"huge", {1e30f, -1e30f}},
    };
    for (const auto& c : cases) {
        s2d::PeakLimiter limiter(kRate, 2);
        std::vector<float> out = c.in;
        limiter.process(out.data(), out.size() / 2);
        EXPECT_LE(peakOf(out), limiter.ceiling() * 1.00001f) << c.name;
        EXPECT_GT(limiter.framesHeld(), 0u) << c.name;
        EXPECT_EQ(limiter.framesSeen(), out.size() / 2) << c.name;
    }
}

TEST(PeakLimiter, SoundUnderTheCeilingPassesAsItIs) {
    s2d::PeakLimiter limiter(kRate, 2);
    std::vector<float> in;
    for (int i = 0; i < 400; ++i) in.push_back(0.88f * std::sin(i * 0.3f));
    std::vector<float> out = in;
    limiter.process(out.data(), out.size() / 2);
    EXPECT_EQ(out, in);
    EXPECT_EQ(limiter.framesHeld(), 0u);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

// Both channels of a frame get the same gain, so the stereo picture does not lean.
TEST(PeakLimiter, AFrameIsLoweredAsAWhole) {
    s2d::PeakLimiter limiter(kRate, 2);
    std::vector<float> out = {2.0f, 0.5f};
    limiter.process(out.data(), 1);
    EXPECT_NEAR(out[0], limiter.ceiling(), 1e-5f);
    EXPECT_NEAR(out[1] / out[0], 0.25f, 1e-5f);
}

// After a peak the gain comes back over about the release time, never past 1, and a quiet
// passage right after the peak stays lowered a while (no pumping back to full at once).
TEST(PeakLimiter, TheGainComesBackOverTheReleaseTime) {
    const float release = 0.1f;  // 100 frames at kRate
    s2d::PeakLimiter limiter(kRate, 1, s2d::PeakLimiter::kCeiling, release);
    std::vector<float> peak = {4.0f};
    limiter.process(peak.data(), 1);
    const float lowered = limiter.gain();
    EXPECT_NEAR(lowered, s2d::PeakLimiter::kCeiling / 4.0f, 1e-5f);

    std::vector<float> quiet(1000, 0.1f);
    limiter.process(quiet.data(), quiet.size());
    // One release time: the gain has come back most of the way (1 - 1/e of its distance).
    const float afterOne = quiet[99] / 0.1f;
    EXPECT_NEAR(afterOne, 1.0f - (1.0f - lowered) / std::exp(1.0f), 0.02f);
    EXPECT_LT(quiet[0], 0.1f * (lowered + 0.02f));
    for (size_t i = 1; i < quiet.size(); ++i) ASSERT_GE(quiet[i], quiet[i - 1]) << i;
    EXPECT_NEAR(quiet.back(), 0.1f, 1e-5f);
    EXPECT_LE(limiter.gain(), 1.0f);
    EXPECT_EQ(limiter.framesHeld(), 1u);
}

TEST(PeakLimiter, SamplesThatAreNotNumbersBecomeSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    s2d::PeakLimiter limiter(kRate, 2);
    std::vector<float> out = {nan, 0.5f, inf, -inf, 0.25f, 0.25f};
    limiter.process(out.data(), 3);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.0f, 0.25f, 0.25f}));
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

}  // namespace
