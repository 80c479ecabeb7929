#pragma once
// Music and effects with SDL2_mixer: OGG and MP3 music (one track at a time), effects as
// chunks cached by path, played on mixer channels. The mixer adds the music and the channels
// up in floats and a peak limiter keeps the sum under full scale (see PeakLimiter). One effect
// started again within kRestackMs of its last start is not stacked on itself (the same sound
// starting together twice only doubles its peak): the instance already sounding stands for
// both, and its id is the answer. When the audio device or the mixer cannot be opened it logs
// once and behaves exactly as the null audio. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/services/PeakLimiter.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace s2d {
namespace sdl {

class SdlAudio : public AudioDevice {
public:
    // Milliseconds (wall time) within which starts of one effect count as one; looping
    // effects are always started.
    static constexpr uint64_t kRestackMs = 40;

    // Milliseconds since some fixed moment; SDL's ticks unless a test gives its own clock.
    using Clock = uint64_t (*)();

    explicit SdlAudio(Clock clock = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when the mixer could not open and everything goes to the null audio.
    bool isOpen() const { return open_; }

    void preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    // Effects sounding now (tests).
    int effectsPlaying() const;

private:
    // The mixer's last step before the device: `limiter` is this device's PeakLimiter.
    static void limit(void* limiter, uint8_t* stream, int bytes);
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    Clock clock_;
    bool open_ = false;
    std::unique_ptr<PeakLimiter> limiter_;
    NullAudio null_;
    std::map<std::string, Mix_Music*> musics_;
    std::string currentMusic_;
    std::map<std::string, Mix_Chunk*> chunks_;
    // The effect id each channel was last started for.
    std::vector<unsigned> channelEffect_;
    // The last one-shot start of each effect: its id and the clock then.
    struct LastStart {
        unsigned id = 0;
        uint64_t ticks = 0;
    };
    std::map<Mix_Chunk*, LastStart> lastStart_;
    unsigned nextEffect_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace sdl
}  // namespace s2d
