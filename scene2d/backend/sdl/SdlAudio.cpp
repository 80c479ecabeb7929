/*
 * Plays music and effects through SDL_mixer, or passes each call to a null audio when the
 * constructor could not open the mixer. Music and chunks are loaded on first use, cached by path
 * and owned here until they are unloaded, released or the device is destroyed. An effect start
 * goes from the cached chunk to a mixer channel, and channelEffect_ and lastStart_ tie the id
 * given to the caller to that channel and chunk. The finished mix passes through the limiter on
 * the mixer's audio callback, so the limiter must exist for as long as that callback is set.
 */
#include "scene2d/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "scene2d/core/Log.h"

namespace s2d {
namespace sdl {

namespace {
constexpr int kChannels = 32;

int toMixVolume(float volume) {
    // Adding 0.5 before the cast rounds to the nearest step: with a maximum of 128, a volume of
    // 0.7 gives 89.6, then 90.1, and so 90.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

SdlAudio::SdlAudio(Clock clock) : clock_(clock ? clock : &SDL_GetTicks64) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logOnce("sdl-audio-init", std::string("no audio device, sound is off: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // The mix is made in floats, where the sum of the channels has no ceiling, and the limiter
    // brings it under full scale before SDL converts it for the device (a fixed format: SDL
    // converts, the mixer never clips).
    if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        logOnce("sdl-mixer-open",
                std::string("the mixer cannot open, sound is off: ") + Mix_GetError());
        Mix_Quit();
        // Undoes the initialisation made so far, because the destructor returns at once when open_
        // is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may have been opened with another rate or channel count than asked for, so the
    // limiter is built from the real values.
    Mix_QuerySpec(&rate, &format, &channels);
    limiter_ = std::make_unique<PeakLimiter>(rate, channels);
    Mix_SetPostMix(&SdlAudio::limit, limiter_.get());
    Mix_AllocateChannels(kChannels);
    // One entry per mixer channel, 0 meaning that no effect id is tied to it.
    channelEffect_.assign(kChannels, 0);
}

void SdlAudio::limit(void* limiter, Uint8* stream, int bytes) {
    auto* l = static_cast<PeakLimiter*>(limiter);
    // A frame is one float per channel, so with 2 channels 8192 bytes are 1024 frames. The cast to
    // float holds because the device was opened without allowing a format change.
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(l->channels());
    l->process(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / frameBytes);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // The callback holds a raw pointer to the limiter, so it is removed before the counters are
    // read and the limiter is destroyed.
    Mix_SetPostMix(nullptr, nullptr);
    log("the mix reached the limiter's ceiling in %llu of %llu frames",
        static_cast<unsigned long long>(limiter_->framesHeld()),
        static_cast<unsigned long long>(limiter_->framesSeen()));
    for (auto& entry : musics_)
        if (entry.second) Mix_FreeMusic(entry.second);
    for (auto& entry : chunks_)
        if (entry.second) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudio::music(const std::string& path) {
    auto it = musics_.find(path);
    if (it != musics_.end() && it->second) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    // A failed load is not cached, so the next request for this path tries the file again.
    if (!m) {
        logOnce("sdl-music:" + path, "cannot load music " + path + ": " + Mix_GetError());
        return nullptr;
    }
    musics_[path] = m;
    return m;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end() && it->second) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        logOnce("sdl-effect:" + path, "cannot load effect " + path + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

void SdlAudio::preloadMusic(const std::string& path) {
    if (!open_) return null_.preloadMusic(path);
    music(path);
}

bool SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!open_) return null_.playMusic(path, loop);
    Mix_Music* m = music(path);
    if (!m) return false;
    // The two loop counts differ in meaning: music takes 1 to play once, while a channel in
    // playEffect takes 0.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        logOnce("sdl-music-play:" + path, "cannot play music " + path + ": " + Mix_GetError());
        return false;
    }
    currentMusic_ = path;
    return true;
}

void SdlAudio::stopMusic(bool releaseData) {
    if (!open_) return null_.stopMusic(releaseData);
    Mix_HaltMusic();
    // Only the track last started is released; other preloaded tracks stay cached. After a stop
    // without release the path is kept, so a later call can still free it.
    if (releaseData && !currentMusic_.empty()) {
        auto it = musics_.find(currentMusic_);
        if (it != musics_.end()) {
            Mix_FreeMusic(it->second);
            musics_.erase(it);
        }
        currentMusic_.clear();
    }
}

void SdlAudio::pauseMusic() {
    if (!open_) return null_.pauseMusic();
    Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (!open_) return null_.resumeMusic();
    Mix_ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
    if (!open_) return null_.isMusicPlaying();
    // SDL_mixer reports paused music as playing, so the pause is checked separately.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudio::setMusicVolume(float volume) {
    if (!open_) return null_.setMusicVolume(volume);
    Mix_VolumeMusic(toMixVolume(volume));
}

void SdlAudio::preloadEffect(const std::string& path) {
    if (!open_) return null_.preloadEffect(path);
    chunk(path);
}

void SdlAudio::unloadEffect(const std::string& path) {
    if (!open_) return null_.unloadEffect(path);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // Goes first because the map is keyed by the chunk's address, which a chunk loaded later could
    // receive again.
    lastStart_.erase(it->second);
    Mix_FreeChunk(it->second);  // halts the channels still playing it
    chunks_.erase(it);
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop) {
    if (!open_) return null_.playEffect(path, loop);
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    const uint64_t now = clock_();
    LastStart& last = lastStart_[c];
    // If id 7 started at tick 1000, a request at 1039 gets 7 back, and one at 1040 starts a new
    // instance. The window runs from the last real start, since an answered repeat does not renew
    // it.
    if (!loop && last.id != 0 && now - last.ticks < kRestackMs) return last.id;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // With all channels busy the mixer answers -1, and the caller gets 0.
    if (channel < 0 || channel >= static_cast<int>(channelEffect_.size())) return 0;
    Mix_Volume(channel, toMixVolume(effectsVolume_));
    unsigned id = nextEffect_++;
    // Skips 0 when the counter wraps, as 0 means that nothing was started.
    if (nextEffect_ == 0) nextEffect_ = 1;
    channelEffect_[channel] = id;
    if (!loop) last = {id, now};
    return id;
}

void SdlAudio::stopEffect(unsigned id) {
    if (!open_) return null_.stopEffect(id);
    // 0 also marks unused channels and empty start records, so it must not reach the search.
    if (id == 0) return;
    for (std::size_t ch = 0; ch < channelEffect_.size(); ++ch) {
        if (channelEffect_[ch] != id) continue;
        // The channel may have moved on to another effect; only the one it was started for.
        Mix_HaltChannel(static_cast<int>(ch));
        channelEffect_[ch] = 0;
    }
    // A stopped instance stands for no later start.
    for (auto& entry : lastStart_)
        if (entry.second.id == id) entry.second = LastStart();
}

void SdlAudio::pauseAllEffects() {
    if (!open_) return null_.pauseAllEffects();
    Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (!open_) return null_.resumeAllEffects();
    Mix_Resume(-1);
}

void SdlAudio::stopAllEffects() {
    if (!open_) return null_.stopAllEffects();
    Mix_HaltChannel(-1);
    std::fill(channelEffect_.begin(), channelEffect_.end(), 0u);
    // Without this, a start just after the stop would be answered with the id of a silenced
    // instance.
    lastStart_.clear();
}

void SdlAudio::setEffectsVolume(float volume) {
    if (!open_) return null_.setEffectsVolume(volume);
    // Kept so that playEffect can set the same volume on the channel it starts.
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(-1, toMixVolume(effectsVolume_));
}

int SdlAudio::effectsPlaying() const {
    if (!open_) return static_cast<int>(null_.effectsActive());
    return Mix_Playing(-1);
}

}  // namespace sdl
}  // namespace s2d
