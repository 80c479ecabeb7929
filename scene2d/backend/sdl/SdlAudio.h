#pragma once
// Music and effects with SDL2_mixer: OGG and MP3 music (one track at a time), effects as
// chunks cached by path, played on mixer channels. When the audio device or the mixer cannot
// be opened it logs once and behaves exactly as the null audio. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace s2d {
namespace sdl {

class SdlAudio : public AudioDevice {
public:
    SdlAudio();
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
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    bool open_ = false;
    NullAudio null_;
    std::map<std::string, Mix_Music*> musics_;
    std::string currentMusic_;
    std::map<std::string, Mix_Chunk*> chunks_;
    // The effect id each channel was last started for.
    std::vector<unsigned> channelEffect_;
    unsigned nextEffect_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace sdl
}  // namespace s2d
