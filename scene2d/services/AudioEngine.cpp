/*
 * Turns file names into full paths and passes sound requests to the backend's audio device, which
 * is looked up anew on each call. Requests that find no device or no file end quietly, with one
 * log line in most cases. The engine itself keeps only the two volumes, the names last started and
 * a count of effects.
 */
#include "scene2d/services/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/core/Log.h"

namespace s2d {
namespace {
// NaN counts as silent.
float clampVolume(float volume) {
    // NaN needs its own test: it compares false with both bounds, so clamp would hand it on. 1.5
    // becomes 1 and -0.2 becomes 0.
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// The installed audio device, or null (logged once) when the backend has none.
AudioDevice* device() {
    AudioDevice* d = backend().audio.get();
    if (!d) logOnce("audio-no-device", "no audio device installed: sound is off");
    return d;
}
}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

std::string AudioEngine::resolve(const std::string& file) const {
    std::string full = FileUtils::instance().fullPathForFilename(file);
    // The key contains the file name, so each missing file is reported once. An empty result tells
    // the caller to give up.
    if (full.empty()) logOnce("audio:" + file, "sound file \"" + file + "\" not found");
    return full;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::string path = resolve(file);
    AudioDevice* d = device();
    if (!path.empty() && d) d->preloadMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioDevice* d = device();
    if (!d) return;
    std::string path = resolve(file);
    if (path.empty()) {
        // The old music must not go on as if it were the one asked for.
        d->stopMusic(false);
        return;
    }
    if (d->playMusic(path, loop)) {
        // Set only when the device accepted the music, and to the name as asked for, not the full
        // path. Stopping does not clear it.
        currentMusic_ = file;
    } else {
        logOnce("audio-play:" + file, "music \"" + file + "\" could not be played");
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (AudioDevice* d = device()) d->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    if (AudioDevice* d = device()) d->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (AudioDevice* d = device()) d->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Asks the backend directly instead of through device(), so a mere query logs nothing when
    // there is no device.
    AudioDevice* d = backend().audio.get();
    return d && d->isMusicPlaying();
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file);
    AudioDevice* d = device();
    if (!path.empty() && d) d->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Looks the path up without resolve: unloading a file that cannot be found is not worth a log
    // line.
    std::string path = FileUtils::instance().fullPathForFilename(file);
    AudioDevice* d = backend().audio.get();
    if (!path.empty() && d) d->unloadEffect(path);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    AudioDevice* d = device();
    if (!d) return 0;
    std::string path = resolve(file);
    if (path.empty()) return 0;
    unsigned id = d->playEffect(path, loop);
    // An id of 0 stands for failure, here and in what callers get back; only effects that really
    // started are counted below.
    if (id == 0) {
        logOnce("audio-play:" + file, "effect \"" + file + "\" could not be played");
        return 0;
    }
    ++effectsPlayed_;
    lastEffect_ = file;
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (AudioDevice* d = device()) d->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    if (AudioDevice* d = device()) d->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (AudioDevice* d = device()) d->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    if (AudioDevice* d = device()) d->stopAllEffects();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Stored before the device is asked for, so the getter reports the new volume even when there
    // is no device.
    musicVolume_ = clampVolume(volume);
    if (AudioDevice* d = device()) d->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (AudioDevice* d = device()) d->setEffectsVolume(effectsVolume_);
}

}  // namespace s2d
