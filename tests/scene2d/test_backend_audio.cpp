// Audio devices: the null audio's state, and SDL2_mixer on the dummy audio driver with
// sounds made here (music state, effects by id, a missing file).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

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

// A mono 16-bit WAV of `seconds` of a quiet tone, written into the test's own folder.
std::string writeWav(const testsupport::TempDir& dir, const std::string& name, double seconds) {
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
        u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 0.05))));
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
