/*
 * Stands in for a window and a sound device by doing only the bookkeeping. The renderer hands out
 * texture ids and counts draw calls and vertices from beginFrame on, and the audio part tracks
 * flags, paths and ids.
 */
#include "scene2d/backend/null/NullBackend.h"

namespace s2d {

TextureId NullRenderer::createTexture(const ImageData& image) {
    if (image.width <= 0 || image.height <= 0) return 0;
    TextureId id = next_++;
    live_.insert(id);
    return id;
}

void NullRenderer::destroyTexture(TextureId id) { live_.erase(id); }

void NullRenderer::beginFrame(const Rect&, const Size&) {
    drawCalls_ = 0;
    vertices_ = 0;
    inBatch_ = false;
}

void NullRenderer::drawTriangles(TextureId texture, const Vertex*, std::size_t count,
                                 BlendMode blend) {
    if (count == 0) return;
    // Count draw calls as a batching renderer would issue them.
    if (!inBatch_ || texture != lastTexture_ || blend != lastBlend_) ++drawCalls_;
    // The batch goes on until texture or blend changes or the frame ends: textures 1, 1, 2, 1 with
    // one blend count as 3 draw calls. An empty call has returned already and does not break it.
    inBatch_ = true;
    lastTexture_ = texture;
    lastBlend_ = blend;
    vertices_ += count;
}

void NullRenderer::endFrame() { inBatch_ = false; }

bool NullAudio::playMusic(const std::string& path, bool loop) {
    music_ = path;
    playing_ = true;
    paused_ = false;
    loop_ = loop;
    return true;
}

void NullAudio::stopMusic(bool) {
    playing_ = false;
    paused_ = false;
}

void NullAudio::pauseMusic() {
    if (playing_) paused_ = true;
}

void NullAudio::resumeMusic() { paused_ = false; }

unsigned NullAudio::playEffect(const std::string& path, bool) {
    unsigned id = nextEffect_++;
    effects_[id] = path;
    return id;
}

Backend makeNullBackend() {
    Backend b;
    b.renderer = std::make_unique<NullRenderer>();
    b.audio = std::make_unique<NullAudio>();
    return b;
}

}  // namespace s2d
