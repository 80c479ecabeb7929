#pragma once
// A Renderer on an SDL_Renderer. Textures are RGBA32; geometry goes through
// SDL_RenderGeometry, and consecutive drawTriangles with the same texture and blend mode
// are merged into one call. Vertices arrive in design points (y up) and are mapped into the
// viewport rectangle with one uniform scale; everything outside it stays black.
// Main thread only (the SDL_Renderer's thread).
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "scene2d/backend/Backend.h"

namespace s2d {
namespace sdl {

class SdlRenderer : public Renderer {
public:
    // Borrows `renderer`, which must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    TextureId createTexture(const ImageData& image) override;
    void destroyTexture(TextureId id) override;
    void beginFrame(const Rect& viewportPx, const Size& designSize) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, std::size_t count,
                       BlendMode blend) override;
    // Flushes the last batch; the host presents (or reads the pixels first).
    void endFrame() override;
    std::size_t drawCallCount() const override { return drawCalls_; }

    // Shows the finished frame (waits for vsync when the renderer was made with it).
    void present();
    // The whole render target as RGBA32, rows top to bottom; false when SDL cannot read it.
    bool readPixels(ImageData& out);
    std::size_t liveTextures() const { return textures_.size(); }

    // The device lost every texture (SDL_RENDER_DEVICE_RESET): forgets them all; the ids
    // handed out so far stay unknown (drawn untextured) and new uploads get new ones.
    void deviceReset();
    // Before the SDL_Renderer is destroyed and made anew: lets go of every texture on it.
    void releaseDevice();
    // Draws with `renderer` from now on (after releaseDevice, or in its place).
    void useRenderer(SDL_Renderer* renderer);
    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    void flush();
    void makeWhite();
    // Room for `n` more vertices at the end of the batch, returned (uninitialised).
    SDL_Vertex* grow(std::size_t n);

    SDL_Renderer* renderer_;
    std::unordered_map<TextureId, SDL_Texture*> textures_;
    SDL_Texture* white_ = nullptr;  // stands in for "no texture"
    TextureId nextId_ = 1;
    std::size_t drawCalls_ = 0;

    // The frame's mapping: pixel = origin + design point * scale, with y flipped.
    float originX_ = 0, originY_ = 0, scaleX_ = 1, scaleY_ = 1, designHeight_ = 0;

    // The batch being gathered, already in pixels. A plain buffer: each vertex is written
    // once, in place (no clearing, no growth check per vertex).
    TextureId batchTexture_ = 0;
    BlendMode batchBlend_ = BlendMode::Alpha;
    std::unique_ptr<SDL_Vertex[]> batch_;
    std::size_t batchSize_ = 0;
    std::size_t batchCapacity_ = 0;
};

}  // namespace sdl
}  // namespace s2d
