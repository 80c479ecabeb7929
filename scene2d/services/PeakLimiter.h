#pragma once
// The last stage of the mix: a peak limiter over interleaved float frames. The mixer adds the
// music and every sounding effect up with no ceiling of its own, so loud moments (a boss dying
// over the boss music, a volley of explosions) could pass full scale and clip on the way to
// the device. The limiter lowers the gain at once when a frame would pass the ceiling and lets
// it come back smoothly, so no sample leaves above the ceiling. Below it the sound passes
// unchanged: the content's own levels leave the mix headroom, and the limiter only catches the
// rare pile-up. One thread at a time (the audio thread); the figures may be read from any.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace s2d {

class PeakLimiter {
public:
    // -1 dBFS: the largest magnitude let through.
    static constexpr float kCeiling = 0.891f;
    // Seconds for the gain to come most of the way back after a peak.
    static constexpr float kReleaseSeconds = 0.2f;

    PeakLimiter(int sampleRate, int channels, float ceiling = kCeiling,
                float releaseSeconds = kReleaseSeconds);

    // Limits `frames` frames of `channels()` samples each, in place. Samples that are not
    // finite numbers become silence.
    void process(float* samples, size_t frames);

    int channels() const { return channels_; }
    float ceiling() const { return ceiling_; }
    // The gain the next frame starts from (1: not limiting).
    float gain() const { return gain_; }
    // Frames that would have passed the ceiling, and all frames, since the start.
    uint64_t framesHeld() const { return held_.load(std::memory_order_relaxed); }
    uint64_t framesSeen() const { return seen_.load(std::memory_order_relaxed); }

private:
    int channels_;
    float ceiling_;
    float release_;  // per frame: the share of the gain's distance to 1 that remains
    float gain_ = 1.0f;
    std::atomic<uint64_t> held_{0};
    std::atomic<uint64_t> seen_{0};
};

}  // namespace s2d
