#pragma once
// The headless backend: draws nothing and plays nothing, but keeps the state a test can ask
// about (textures alive, draw calls, the music playing). Pictures and text are measured by
// whatever codec and font engine the host adds (the headless host adds the SDL ones, which
// need no window).
#include <map>
#include <set>
#include <string>

#include "scene2d/backend/Backend.h"

namespace s2d {

class NullRenderer : public Renderer {
public:
    TextureId createTexture(const ImageData& image) override;
    void destroyTexture(TextureId id) override;
    void beginFrame(const Rect& viewportPx, const Size& designSize) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, std::size_t count,
                       BlendMode blend) override;
    void endFrame() override;
    std::size_t drawCallCount() const override { return drawCalls_; }
    std::size_t liveTextures() const { return live_.size(); }
    std::size_t verticesThisFrame() const { return vertices_; }

private:
    TextureId next_ = 1;
    std::set<TextureId> live_;
    std::size_t drawCalls_ = 0;
    std::size_t vertices_ = 0;
    TextureId lastTexture_ = 0;
    BlendMode lastBlend_ = BlendMode::Alpha;
    bool inBatch_ = false;
};

// Music "plays" from playMusic until stopMusic; paused music is not playing.
class NullAudio : public AudioDevice {
public:
    void preloadMusic(const std::string& path) override { preloaded_.insert(path); }
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    void setMusicVolume(float volume) override { musicVolume_ = volume; }
    void preloadEffect(const std::string& path) override { preloaded_.insert(path); }
    void unloadEffect(const std::string& path) override { preloaded_.erase(path); }
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override { effects_.erase(id); }
    void pauseAllEffects() override { effectsPaused_ = true; }
    void resumeAllEffects() override { effectsPaused_ = false; }
    void stopAllEffects() override { effects_.clear(); }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

    const std::string& musicPath() const { return music_; }
    bool musicLoops() const { return loop_; }
    bool isMusicPaused() const { return paused_; }
    bool effectsPaused() const { return effectsPaused_; }
    std::size_t effectsActive() const { return effects_.size(); }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

private:
    std::string music_;
    bool playing_ = false, paused_ = false, loop_ = false, effectsPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextEffect_ = 1;
    std::map<unsigned, std::string> effects_;
    std::set<std::string> preloaded_;
};

// A backend of NullRenderer and NullAudio, without picture or text measuring.
Backend makeNullBackend();

}  // namespace s2d
