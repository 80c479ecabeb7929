/*
 * Takes each frame's loudest channel, derives one gain from it and scales all channels alike;
 * gain_ carries over between calls, so buffers must come in playing order.
 */
#include "scene2d/services/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace s2d {

// At 48000 Hz and 0.2 s, release_ is exp(-1/9600), about 0.9999 per frame.
PeakLimiter::PeakLimiter(int sampleRate, int channels, float ceiling, float releaseSeconds)
    : channels_(std::max(channels, 1)),
      ceiling_(std::clamp(ceiling, 0.001f, 1.0f)),
      release_(static_cast<float>(
          std::exp(-1.0 / (std::max(releaseSeconds, 0.001f) * std::max(sampleRate, 1))))) {}

void PeakLimiter::process(float* samples, size_t frames) {
    uint64_t held = 0;
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<size_t>(channels_);
        float peak = 0.0f;
        for (int c = 0; c < channels_; ++c) {
            if (!std::isfinite(frame[c])) frame[c] = 0.0f;
            peak = std::max(peak, std::fabs(frame[c]));
        }
        // The gain recovers towards 1, but never so far that this frame passes the ceiling.
        float g = 1.0f - (1.0f - gain_) * release_;
        // With the ceiling at 0.891 and the gain at 1, a peak of 1.782 drops the gain to 0.5 at
        // once.
        if (peak * g > ceiling_) {
            g = ceiling_ / peak;
            ++held;
        }
        gain_ = g;
        if (g < 1.0f)
            for (int c = 0; c < channels_; ++c) frame[c] *= g;
    }
    held_.fetch_add(held, std::memory_order_relaxed);
    seen_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace s2d
