/*
 * Creates an SDL window and its renderer as a pair, owns both handles, and maps window coordinates
 * to render pixels. The object is built only after both handles exist, so a failed open has no
 * half-made instance to clean up. An SdlRenderer made here borrows the renderer handle, which is
 * why replacing that handle has to go through the SdlRenderer as well. Writing a PNG is
 * independent of any window.
 */
#include "scene2d/backend/sdl/SdlWindow.h"

#include <SDL_image.h>

#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/core/Log.h"

namespace s2d {
namespace sdl {
namespace {

// Accelerated with vsync when there is one, else software.
SDL_Renderer* createRenderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           bool resizable) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcmp(driver, "offscreen") == 0) {
        // No display: SDL's own software renderer gives exact pixels, needs no GL stack,
        // and leaves nothing behind (Mesa's EGL keeps allocations past exit).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Takes effect because createRenderer passes index -1, leaving the driver choice to SDL;
        // it must be set before that call.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        logLevel(LogLevel::Error, "cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = createRenderer(window);
    if (!renderer) {
        logLevel(LogLevel::Error, "cannot make a renderer for the window: %s", SDL_GetError());
        // No SdlWindow owns the handle yet, so it is destroyed by hand.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = window;
    w->renderer_ = renderer;
    return w;
}

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<SdlRenderer> SdlWindow::makeRenderer() const {
    return std::make_unique<SdlRenderer>(renderer_);
}

bool SdlWindow::recreateRenderer(SdlRenderer& renderer) {
    // Must come first: destroying an SDL_Renderer also frees its textures, so releasing them
    // afterwards would touch freed memory.
    renderer.releaseDevice();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = createRenderer(window_);
    if (!renderer_) logLevel(LogLevel::Error, "cannot make the renderer again: %s", SDL_GetError());
    // Called even with null, so that `renderer` does not keep the pointer just destroyed.
    renderer.useRenderer(renderer_);
    return renderer_ != nullptr;
}

Size SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    // Falls back to window coordinates when the renderer cannot be queried, which makes the
    // toPixels scale 1.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Size SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Vec2 SdlWindow::toPixels(const Vec2& windowPoint) const {
    Size win = windowSize();
    Size px = drawableSize();
    // A window 800 wide with 1600 pixels gives 2, so x = 100 becomes 200. A zero-sized window
    // keeps scale 1 rather than dividing by zero.
    float sx = win.width > 0 ? px.width / win.width : 1.0f;
    float sy = win.height > 0 ? px.height / win.height : 1.0f;
    return Vec2(windowPoint.x * sx, windowPoint.y * sy);
}

bool SdlWindow::setIcon(const std::string& pngPath) {
    SDL_Surface* icon = IMG_Load(pngPath.c_str());
    if (!icon) {
        logLevel(LogLevel::Warning, "no window icon: %s", IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

bool savePng(const ImageData& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    // The surface borrows the pixels instead of copying them, so `image` must stay alive until it
    // is freed. Saving only reads them, which makes the const_cast acceptable.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logLevel(LogLevel::Error, "savePng %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) logLevel(LogLevel::Error, "cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace sdl
}  // namespace s2d
