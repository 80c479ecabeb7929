// A stage's sound as a player hears it: the built program plays a boss stage under the
// autopilot at the device's pace, SDL's disk audio driver writes the whole mix into a file,
// and every sample of it is read back. The mix must never reach full scale, and the content's
// own levels must leave it headroom: the limiter in front of the device is a safety net, not
// the way the mix is kept down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "scene2d/services/PeakLimiter.h"
#include "support/TempDir.h"

namespace {

// The mixer's format (SdlAudio): 32-bit float stereo frames, 44100 a second.
constexpr int kRate = 44100;
constexpr int kChannels = 2;

std::vector<float> readCapture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);) samples.push_back(v);
    return samples;
}

TEST(SoundCapture, AWonBossStageNeverReachesFullScale) {
    testsupport::TempDir dir;
    const std::string capture = dir.file("stage.raw");
    // The count-down, the stage's boss with its alarm, music and explosions, the clear banner
    // and its fanfare.
    ASSERT_TRUE(dir.write("stage.txt",
                          "seconds 1\nbattle 2 0 1\nautopilot on\nwait result 90\nseconds 5\n"));
    const testsupport::ProgramOutcome out = testsupport::runCommand(
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + capture + "' '" + VELK_BINARY_DIR +
        "/velkarion' --headless --realtime --audio sdl --resources '" + VELK_RESOURCES_DIR +
        "' --settings '" + dir.file("settings.xml") + "' --script '" + dir.file("stage.txt") +
        "' 2>/dev/null");
    ASSERT_EQ(out.status, 0);
    ASSERT_EQ(out.lines.size(), 1u);
    const auto wait = nlohmann::json::parse(out.lines[0]);
    ASSERT_EQ(wait.value("result", ""), "GameSuccessLayer") << wait.dump();
    const double playedSeconds = 1 + wait.value("frames", 0) / 60.0 + 5;

    const std::vector<float> samples = readCapture(capture);
    const double capturedSeconds = static_cast<double>(samples.size()) / (kRate * kChannels);
    ASSERT_GE(capturedSeconds, playedSeconds * 0.9) << "the capture missed part of the stage";

    size_t atFullScale = 0, atCeiling = 0;
    double energy = 0;
    for (float v : samples) {
        const float a = std::fabs(v);
        if (!(a < 1.0f)) ++atFullScale;  // a NaN counts too
        if (a >= s2d::PeakLimiter::kCeiling * 0.999f) ++atCeiling;
        energy += static_cast<double>(v) * v;
    }
    const double rmsDb = 10 * std::log10(energy / samples.size() + 1e-30);
    EXPECT_EQ(atFullScale, 0u) << "samples at or past full scale";
    EXPECT_GT(rmsDb, -30.0) << "the stage is all but silent";
    // Once in a while a pile-up may reach the ceiling; the mix as a whole stays under it.
    EXPECT_LE(atCeiling, samples.size() / 10000) << "the limiter is doing the mixing";
}

}  // namespace
