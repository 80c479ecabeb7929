// The audio facade over the null audio device: names resolved in the resource roots, missing
// files logged once and ignored.
#include <gtest/gtest.h>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/AudioEngine.h"
#include "support/TempDir.h"

using s2d::AudioEngine;

namespace {

// Drives the shared AudioEngine against a null device, so a test can compare what the engine
// reports with what reached the device. Before each test the fixture installs a new null backend
// and makes a temporary folder the only search path, filled with three files that hold just the
// text "ogg". The engine is a singleton that outlives a single test, so TearDown silences it and
// tests on the effect counter compare with a value read at their start. audio_ does not own the
// device and is valid only while the installed backend keeps it.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::Backend b = s2d::makeNullBackend();
        // Taken before the move below, which hands the contents of b over to the installed
        // backend.
        audio_ = static_cast<s2d::NullAudio*>(b.audio.get());
        s2d::installBackend(std::move(b));
        // FileUtils is shared by the whole process, so its paths are kept here for TearDown to put
        // back.
        saved_ = s2d::FileUtils::instance().searchPaths();
        s2d::FileUtils::instance().setSearchPaths({dir_.path()});
        ASSERT_TRUE(dir_.write("music/menu.ogg", "ogg"));
        ASSERT_TRUE(dir_.write("music/battle.ogg", "ogg"));
        ASSERT_TRUE(dir_.write("music/button_effect.ogg", "ogg"));
    }
    void TearDown() override {
        // Silenced before the backend is replaced, so the stop calls go to the device this test
        // used.
        engine().stopBackgroundMusic(true);
        engine().stopAllEffects();
        s2d::FileUtils::instance().setSearchPaths(saved_);
        s2d::installBackend(s2d::makeNullBackend());
    }
    AudioEngine& engine() { return AudioEngine::instance(); }

    testsupport::TempDir dir_;
    s2d::NullAudio* audio_ = nullptr;
    std::vector<std::string> saved_;
};

TEST_F(AudioEngineTest, MusicPlaysTheResolvedFile) {
    engine().playBackgroundMusic("music/menu.ogg", true);
    EXPECT_TRUE(engine().isBackgroundMusicPlaying());
    // The device gets the full path, while currentMusic() keeps the name as it was asked for.
    EXPECT_EQ(audio_->musicPath(), dir_.file("music/menu.ogg"));
    EXPECT_TRUE(audio_->musicLoops());
    EXPECT_EQ(engine().currentMusic(), "music/menu.ogg");

    engine().pauseBackgroundMusic();
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
    engine().resumeBackgroundMusic();
    EXPECT_TRUE(engine().isBackgroundMusicPlaying());
    engine().stopBackgroundMusic();
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MissingMusicLogsOnceAndNothingPlays) {
    engine().playBackgroundMusic("music/menu.ogg", true);
    s2d::LogCapture log;
    // Asked for twice, since one log line is expected for the name and not one per call.
    engine().playBackgroundMusic("music/missing_boss.ogg", true);
    engine().playBackgroundMusic("music/missing_boss.ogg", true);
    EXPECT_FALSE(engine().isBackgroundMusicPlaying()) << "the old music must not go on";
    EXPECT_EQ(engine().currentMusic(), "music/menu.ogg") << "the missing one never started";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("music/missing_boss.ogg"), std::string::npos);
}

TEST_F(AudioEngineTest, RefusedNamesAreNotPlayed) {
    s2d::LogCapture quiet;
    engine().playBackgroundMusic(dir_.file("music/menu.ogg"), false);  // absolute
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
    // A leading "../" is refused as well; 0 is the id that means no effect was started.
    EXPECT_EQ(engine().playEffect("../" + dir_.file("music/button_effect.ogg")), 0u);
}

TEST_F(AudioEngineTest, EffectsAreCountedAndForwarded) {
    int before = engine().effectsPlayed();
    unsigned a = engine().playEffect("music/button_effect.ogg");
    unsigned b = engine().playEffect("music/button_effect.ogg", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_EQ(engine().effectsPlayed(), before + 2);
    EXPECT_EQ(engine().lastEffect(), "music/button_effect.ogg");
    EXPECT_EQ(audio_->effectsActive(), 2u);

    engine().stopEffect(a);
    EXPECT_EQ(audio_->effectsActive(), 1u);
    engine().pauseAllEffects();
    EXPECT_TRUE(audio_->effectsPaused());
    engine().resumeAllEffects();
    EXPECT_FALSE(audio_->effectsPaused());
    engine().stopAllEffects();
    EXPECT_EQ(audio_->effectsActive(), 0u);
}

TEST_F(AudioEngineTest, MissingEffectLogsOnceAndIsNotCounted) {
    int before = engine().effectsPlayed();
    s2d::LogCapture log;
    EXPECT_EQ(engine().playEffect("music/missing_shot.ogg"), 0u);
    EXPECT_EQ(engine().playEffect("music/missing_shot.ogg"), 0u);
    // Preloading shares the record of missing names: three requests in this test, one log line.
    engine().preloadEffect("music/missing_shot.ogg");
    EXPECT_EQ(engine().effectsPlayed(), before);
    EXPECT_EQ(audio_->effectsActive(), 0u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioEngineTest, BackendWithoutAudioIsSilent) {
    s2d::backend().audio.reset();
    // The reset leaves this pointer without a device to point to.
    audio_ = nullptr;
    s2d::LogCapture quiet;
    engine().playBackgroundMusic("music/menu.ogg", true);
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
    EXPECT_EQ(engine().playEffect("music/button_effect.ogg"), 0u);
}

}  // namespace
