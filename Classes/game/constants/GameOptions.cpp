/*
 * Keeps the volume levels and the full-screen choice in the settings store and passes them on to
 * the audio engine, the sound switches in Config and the host. A volume is split over two places:
 * the store holds a level from 1 up, while silence is the switch being off, so level 0 is not
 * written. The volume setters store first, because applyVolumes() reads the levels back from the
 * store, and touch the switch last.
 */
#include "game/constants/GameOptions.h"

#include <algorithm>

#include "game/constants/Config.h"
#include "platform/HostBridge.h"
#include "scene2d/services/AudioEngine.h"
#include "scene2d/services/Settings.h"

namespace options {
namespace {

constexpr const char* kMusicKey = "music_volume";
constexpr const char* kEffectKey = "effect_volume";
constexpr const char* kFullScreenKey = "full_screen";
constexpr const char* kMenuMusic = "music/bg_music.ogg";

// The stored level of `key`, 1 ... 10 whatever the file holds.
int storedLevel(const char* key) {
    return std::clamp(s2d::Settings::instance().getInt(key, kVolumeLevels), 1, kVolumeLevels);
}

void storeLevel(const char* key, int level) {
    s2d::Settings::instance().setInt(key, level);
    s2d::Settings::instance().flush();
}

}  // namespace

int musicLevel() {
    return Config::sharedConfig()->getAudioState() ? storedLevel(kMusicKey) : 0;
}

void setMusicLevel(int level) {
    Config* config = Config::sharedConfig();
    level = std::clamp(level, 0, kVolumeLevels);
    if (level == 0) {
        // A second 0 ends here, so the music is not paused twice.
        if (!config->getAudioState()) return;
        config->updateAudioState(false);
        config->pauseBackgroundMusic();
        return;
    }
    storeLevel(kMusicKey, level);
    applyVolumes();
    // A change from 4 to 7 with the switch on ends here: the new gain is enough, and the music
    // plays on without a resume or a start.
    if (config->getAudioState()) return;
    // As the sound switches turn music on: the paused music goes on, else the menu's starts.
    config->updateAudioState(true);
    config->resumeBackgroundMusic();
    config->playBackgroundMusic(kMenuMusic, true);
}

int effectLevel() {
    return Config::sharedConfig()->getEffectState() ? storedLevel(kEffectKey) : 0;
}

void setEffectLevel(int level) {
    Config* config = Config::sharedConfig();
    level = std::clamp(level, 0, kVolumeLevels);
    if (level == 0) {
        if (!config->getEffectState()) return;
        config->updateEffectState(false);
        config->stopAllEffects();
        return;
    }
    storeLevel(kEffectKey, level);
    applyVolumes();
    if (config->getEffectState()) return;
    config->updateEffectState(true);
    config->resumeEffects();
}

float gainForLevel(int level) {
    // The cast comes before the division, since an integer quotient would be 0 for every level
    // below 10. Level 5 gives 0.5 x 0.5 = 0.25, level 10 gives 1.
    const float f = static_cast<float>(std::clamp(level, 0, kVolumeLevels)) / kVolumeLevels;
    return f * f;
}

void applyVolumes() {
    s2d::AudioEngine& audio = s2d::AudioEngine::instance();
    // Reads the stored levels, not musicLevel() and effectLevel(), which are 0 while a switch is
    // off. A sound switched on again elsewhere thus has its gain set already.
    audio.setBackgroundMusicVolume(gainForLevel(storedLevel(kMusicKey)));
    audio.setEffectsVolume(gainForLevel(storedLevel(kEffectKey)));
}

bool fullScreen() {
    return s2d::Settings::instance().getBool(kFullScreenKey, false);
}

void setFullScreen(bool on) {
    s2d::Settings::instance().setBool(kFullScreenKey, on);
    s2d::Settings::instance().flush();
    if (hostOffersFullScreen()) setHostFullScreen(on);
}

void applyFullScreen() {
    // Only a stored true is passed on; for false the host is left in the mode it is in.
    if (hostOffersFullScreen() && fullScreen()) setHostFullScreen(true);
}

void rememberFullScreen(bool on) {
    s2d::Settings::instance().setBool(kFullScreenKey, on);
    s2d::Settings::instance().flush();
}

}  // namespace options
