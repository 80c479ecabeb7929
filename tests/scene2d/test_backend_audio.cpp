// Audio devices: the null audio's state, and SDL2_mixer on the dummy audio driver with
// sounds made here (music state, effects by id, a missing file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlAudio.h"
#include "scene2d/core/Log.h"
#include "support/TempDir.h"

namespace {

TEST(NullAudio, MusicAndEffectStates) {
    s2d::NullAudio audio;
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.pauseMusic();  // nothing to pause: stays stopped, not "paused"
    EXPECT_FALSE(audio.isMusicPaused());
    ASSERT_TRUE(audio.playMusic("music/a.ogg", true));
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.musicLoops());
    EXPECT_EQ(audio.musicPath(), "music/a.ogg");
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();  // a stopped track does not come back
    EXPECT_FALSE(audio.isMusicPlaying());

    unsigned a = audio.playEffect("e1.ogg", false);
    unsigned b = audio.playEffect("e2.ogg", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio.effectsActive(), 2u);
    audio.stopEffect(a);
    EXPECT_EQ(audio.effectsActive(), 1u);
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.effectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.effectsPaused());
    audio.stopAllEffects();
    EXPECT_EQ(audio.effectsActive(), 0u);
}

// A mono 16-bit WAV of `seconds` of a tone (a quiet one unless `amplitude` says otherwise, at
// most 32767), written into the test's own folder.
std::string writeWav(const testsupport::TempDir& dir, const std::string& name, double seconds,
                     double amplitude = 2000) {
    const int rate = 22050;
    const int samples = static_cast<int>(rate * seconds);
    std::string path = dir.file(name);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(i * 0.05))));
    return path;
}

class SdlAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStops) {
    s2d::sdl::SdlAudio audio;
    ASSERT_TRUE(audio.isOpen()) << "the dummy driver should open";
    testsupport::TempDir dir;
    std::string track = writeWav(dir, "track.wav", 2.0);
    EXPECT_FALSE(audio.isMusicPlaying());
    ASSERT_TRUE(audio.playMusic(track, true));
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    // Released data is loaded again on the next play.
    ASSERT_TRUE(audio.playMusic(track, false));
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.setMusicVolume(0.5f);
    audio.stopMusic(false);
}

TEST_F(SdlAudioTest, EffectsAreStoppedByTheirOwnId) {
    s2d::sdl::SdlAudio audio;
    ASSERT_TRUE(audio.isOpen());
    testsupport::TempDir dir;
    std::string blip = writeWav(dir, "blip.wav", 1.0);
    unsigned first = audio.playEffect(blip, true);
    unsigned second = audio.playEffect(blip, true);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio.effectsPlaying(), 2);
    audio.stopEffect(first);
    EXPECT_EQ(audio.effectsPlaying(), 1);
    audio.stopEffect(first);  // again: the other one keeps playing
    EXPECT_EQ(audio.effectsPlaying(), 1);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    EXPECT_EQ(audio.effectsPlaying(), 0);

    // A channel reused by a new effect is not stopped through the old id.
    unsigned third = audio.playEffect(blip, true);
    ASSERT_NE(third, 0u);
    audio.stopEffect(second);
    EXPECT_EQ(audio.effectsPlaying(), 1);
    audio.unloadEffect(blip);  // halts what still plays it
    EXPECT_EQ(audio.effectsPlaying(), 0);
}

// The test's clock for SdlAudio (milliseconds), moved by hand.
uint64_t fakeNow = 1000;
uint64_t fakeClock() {
    return fakeNow;
}

// One effect started twice at once (five enemies dying in the same step) is one instance, not a
// copy at twice the peak; other effects, later starts and loops are started as asked.
TEST_F(SdlAudioTest, OneEffectStartedTogetherSoundsOnce) {
    testsupport::TempDir dir;
    const std::string boom = writeWav(dir, "boom.wav", 1.0);
    const std::string chime = writeWav(dir, "chime.wav", 1.0);
    constexpr uint64_t kSoon = s2d::sdl::SdlAudio::kRestackMs - 1;
    constexpr uint64_t kLater = s2d::sdl::SdlAudio::kRestackMs;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, bool>> starts;  // file, loop
        uint64_t gapMs;                                    // between two starts
        int sounding;
        bool lastIsFirst;  // the last start answers the first one's id
    } cases[] = {
        {"the same one-shot together", {{boom, false}, {boom, false}, {boom, false}}, 0, 1, true},
        {"the same one-shot just before the window ends",
         {{boom, false}, {boom, false}},
         kSoon,
         1,
         true},
        {"two one-shots together", {{boom, false}, {chime, false}}, 0, 2, false},
        {"the same one-shot once the window is over",
         {{boom, false}, {boom, false}},
         kLater,
         2,
         false},
        {"loops are always started", {{boom, true}, {boom, true}}, 0, 2, false},
        {"a one-shot beside its loop", {{boom, true}, {boom, false}}, 0, 2, false},
    };
    for (const auto& c : cases) {
        s2d::sdl::SdlAudio audio(&fakeClock);
        ASSERT_TRUE(audio.isOpen());
        std::vector<unsigned> ids;
        for (const auto& start : c.starts) {
            if (!ids.empty()) fakeNow += c.gapMs;
            ids.push_back(audio.playEffect(start.first, start.second));
            EXPECT_NE(ids.back(), 0u) << c.name;
        }
        EXPECT_EQ(audio.effectsPlaying(), c.sounding) << c.name;
        EXPECT_EQ(ids.back() == ids.front(), c.lastIsFirst) << c.name;
        fakeNow += 1000;
    }

    // Stopped, the instance stands for nothing: the next start plays, at once.
    s2d::sdl::SdlAudio audio(&fakeClock);
    const unsigned first = audio.playEffect(boom, false);
    audio.stopEffect(first);
    const unsigned again = audio.playEffect(boom, false);
    EXPECT_NE(again, first);
    EXPECT_EQ(audio.effectsPlaying(), 1);
    audio.stopAllEffects();
    EXPECT_NE(audio.playEffect(boom, false), again);
    EXPECT_EQ(audio.effectsPlaying(), 1);
}

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

// The whole mix through SDL's disk driver: music and effects at full scale, several at once,
// come out under full scale, and the limiter passes a quiet sound as it is.
TEST(SdlAudioMix, LoudSoundsTogetherStayUnderFullScale) {
    testsupport::TempDir dir;
    const std::string capture = dir.file("mix.raw");
    const std::string loud = writeWav(dir, "loud.wav", 0.6, 32767);
    const std::string other = writeWav(dir, "other.wav", 0.6, 32767);
    const std::string quiet = writeWav(dir, "quiet.wav", 0.6, 3000);
    const struct {
        const char* name;
        bool music;  // the loud sound as music too
        std::vector<std::string> effects;
        float lowestPeak, highestPeak;  // of the captured samples
    } cases[] = {
        {"music and two effects at full scale", true, {loud, other}, 0.85f, 0.8911f},
        {"two effects at full scale", false, {loud, other}, 0.85f, 0.8911f},
        {"one quiet effect", false, {quiet}, 0.08f, 0.1f},
    };
    for (const auto& c : cases) {
        std::remove(capture.c_str());
        {
            ScopedEnv driver("SDL_AUDIODRIVER", "disk");
            ScopedEnv file("SDL_DISKAUDIOFILE", capture.c_str());
            s2d::sdl::SdlAudio audio;
            ASSERT_TRUE(audio.isOpen()) << c.name;
            if (c.music) {
                ASSERT_TRUE(audio.playMusic(loud, false)) << c.name;
            }
            for (const auto& e : c.effects) EXPECT_NE(audio.playEffect(e, false), 0u) << c.name;
            SDL_Delay(400);  // the disk driver mixes in real time
        }
        std::ifstream in(capture, std::ios::binary);
        std::vector<float> samples;
        for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);) samples.push_back(v);
        ASSERT_GT(samples.size(), 8000u) << c.name << ": the capture holds too little";
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GE(peak, c.lowestPeak) << c.name;
        EXPECT_LE(peak, c.highestPeak) << c.name;
    }
}

TEST_F(SdlAudioTest, MissingFilesFailAndAreLogged) {
    s2d::LogCapture capture;
    s2d::sdl::SdlAudio audio;
    ASSERT_TRUE(audio.isOpen());
    EXPECT_FALSE(audio.playMusic("/nonexistent/music.ogg", true));
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.playEffect("/nonexistent/blip.ogg", false), 0u);
    EXPECT_TRUE(capture.contains("/nonexistent/music.ogg"));
    EXPECT_TRUE(capture.contains("/nonexistent/blip.ogg"));
}

}  // namespace
