#pragma once
// The audio engine facade the game talks to (through its Config wrappers). Resolves file
// names through the file utilities and forwards to the backend's AudioDevice. A missing file
// is logged once and ignored. Main thread only.
#include <string>

namespace s2d {

class AudioEngine {
public:
    static AudioEngine& instance();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    // Stops the music; with releaseData false its data stays loaded for a quick restart.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // The file of the last music started (empty before any), for dump and tests.
    const std::string& currentMusic() const { return currentMusic_; }

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // Effects started since the process began (tests).
    int effectsPlayed() const { return effectsPlayed_; }
    const std::string& lastEffect() const { return lastEffect_; }

    // The player's volumes, 0 (silent) ... 1 (as the files are), clamped. Kept here and given
    // to the device at once; a device installed later gets them with the next call to either.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

private:
    std::string resolve(const std::string& file) const;
    std::string currentMusic_;
    std::string lastEffect_;
    int effectsPlayed_ = 0;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace s2d
