#include "scene2d/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cstring>

#include "scene2d/core/Log.h"

namespace s2d {
namespace sdl {

namespace {
SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Texture coordinates of the white texel for the corners of each untextured triangle. Any
// point of a 1 x 1 texture is white; what matters is that the coordinates are not all the
// same: SDL's software renderer turns two triangles that form a rectangle into one picture
// copy, and a copy from a zero-sized source rectangle loses the additive mode (it is drawn
// as an opaque fill). Coordinates that differ per triangle corner keep such pairs on the
// triangle path, which blends correctly.
const float kWhiteU[3] = {0.0f, 1.0f, 0.0f};
const float kWhiteV[3] = {0.0f, 0.0f, 1.0f};
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // Scaled pictures are filtered; the hint applies to textures made after it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    makeWhite();
}

SdlRenderer::~SdlRenderer() {
    releaseDevice();
}

void SdlRenderer::makeWhite() {
    // Untextured geometry is drawn with one white texel: SDL's software renderer ignores the
    // additive mode for plain coloured triangles, textured ones blend alike everywhere (see
    // kWhiteU for the texture coordinates they need).
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const uint8_t texel[4] = {255, 255, 255, 255};
        SDL_UpdateTexture(white_, nullptr, texel, 4);
    }
}

void SdlRenderer::releaseDevice() {
    batchSize_ = 0;
    for (auto& entry : textures_) SDL_DestroyTexture(entry.second);
    textures_.clear();
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

void SdlRenderer::useRenderer(SDL_Renderer* renderer) {
    releaseDevice();
    renderer_ = renderer;
    makeWhite();
}

void SdlRenderer::deviceReset() {
    useRenderer(renderer_);
}

TextureId SdlRenderer::createTexture(const ImageData& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        assertLog(false, "createTexture: the image is empty or its pixels are short");
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        logLevel(LogLevel::Error, "SDL_CreateTexture %dx%d failed: %s", image.width, image.height,
                 SDL_GetError());
        return 0;
    }
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    TextureId id = nextId_++;
    textures_[id] = texture;
    return id;
}

void SdlRenderer::destroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // A batch still waiting for this texture is drawn first.
    if (batchSize_ > 0 && batchTexture_ == id) flush();
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

void SdlRenderer::beginFrame(const Rect& viewportPx, const Size& designSize) {
    drawCalls_ = 0;
    batchSize_ = 0;
    originX_ = viewportPx.origin.x;
    originY_ = viewportPx.origin.y;
    scaleX_ = designSize.width > 0 ? viewportPx.size.width / designSize.width : 1.0f;
    scaleY_ = designSize.height > 0 ? viewportPx.size.height / designSize.height : 1.0f;
    designHeight_ = designSize.height;

    // The whole target black (the letterbox), then nothing drawn outside the design area.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect clip{static_cast<int>(viewportPx.origin.x + 0.5f),
                  static_cast<int>(viewportPx.origin.y + 0.5f),
                  static_cast<int>(viewportPx.size.width + 0.5f),
                  static_cast<int>(viewportPx.size.height + 0.5f)};
    // A viewport that covers the whole target needs no clipping (which costs the GPU a
    // scissor test per fragment on some drivers).
    int w = 0, h = 0;
    const bool whole = SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && clip.x <= 0 &&
                       clip.y <= 0 && clip.x + clip.w >= w && clip.y + clip.h >= h;
    if (!whole && clip.w > 0 && clip.h > 0) SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlRenderer::drawTriangles(TextureId texture, const Vertex* vertices, std::size_t count,
                                BlendMode blend) {
    if (count == 0) return;
    assertLog(count % 3 == 0, "drawTriangles: the vertex count must be a multiple of 3");
    // The batch's own texture is known to exist: most draws of a frame continue a batch.
    const bool continues = batchSize_ > 0 && texture == batchTexture_;
    if (texture != 0 && !continues && textures_.find(texture) == textures_.end()) {
        logOnce("sdl-renderer-unknown-texture",
                "drawTriangles: a texture that was destroyed or never made is drawn as untextured");
        texture = 0;
    }
    if (batchSize_ > 0 && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    const std::size_t whole = count - count % 3;
    SDL_Vertex* out = grow(whole);
    // pixel = origin + point * scale, with y measured down from the top of the design area.
    const float ox = originX_, sx = scaleX_;
    const float oy = originY_ + designHeight_ * scaleY_, sy = -scaleY_;
    if (texture != 0) {
        for (std::size_t i = 0; i < whole; ++i) {
            const Vertex& v = vertices[i];
            out[i].position = SDL_FPoint{ox + v.x * sx, oy + v.y * sy};
            out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out[i].tex_coord = SDL_FPoint{v.u, v.v};
        }
    } else {
        for (std::size_t i = 0; i < whole; ++i) {
            const Vertex& v = vertices[i];
            out[i].position = SDL_FPoint{ox + v.x * sx, oy + v.y * sy};
            out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out[i].tex_coord = SDL_FPoint{kWhiteU[i % 3], kWhiteV[i % 3]};
        }
    }
}

SDL_Vertex* SdlRenderer::grow(std::size_t n) {
    if (batchSize_ + n > batchCapacity_) {
        const std::size_t capacity =
            std::max<std::size_t>({batchSize_ + n, 2 * batchCapacity_, 1024});
        std::unique_ptr<SDL_Vertex[]> bigger(new SDL_Vertex[capacity]);
        std::copy(batch_.get(), batch_.get() + batchSize_, bigger.get());
        batch_ = std::move(bigger);
        batchCapacity_ = capacity;
    }
    SDL_Vertex* at = batch_.get() + batchSize_;
    batchSize_ += n;
    return at;
}

void SdlRenderer::flush() {
    if (batchSize_ == 0) return;
    SDL_Texture* texture = white_;
    if (batchTexture_ != 0) {
        auto it = textures_.find(batchTexture_);
        if (it != textures_.end()) texture = it->second;
    }
    // SDL takes the blend mode from the texture. Some of its renderers read it only when the
    // queued commands run, so commands already queued with the old mode go out first.
    SDL_BlendMode mode = toSdl(batchBlend_);
    SDL_BlendMode current = SDL_BLENDMODE_NONE;
    if (texture && SDL_GetTextureBlendMode(texture, &current) == 0 && current != mode) {
        SDL_RenderFlush(renderer_);
        SDL_SetTextureBlendMode(texture, mode);
    }
    if (!texture) SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (SDL_RenderGeometry(renderer_, texture, batch_.get(), static_cast<int>(batchSize_), nullptr,
                           0) != 0) {
        logOnce("sdl-render-geometry", std::string("SDL_RenderGeometry failed: ") + SDL_GetError());
    }
    ++drawCalls_;
    batchSize_ = 0;
}

void SdlRenderer::endFrame() {
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::readPixels(ImageData& out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) !=
        0) {
        logLevel(LogLevel::Error, "SDL_RenderReadPixels failed: %s", SDL_GetError());
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace sdl
}  // namespace s2d
