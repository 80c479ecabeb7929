#pragma once
// The desktop window and its SDL_Renderer (accelerated with vsync when there is one, else
// software), and the SdlRenderer drawing into it. Main thread only; SDL video must be
// initialised before open().
#include <SDL.h>

#include <memory>
#include <string>

#include "scene2d/backend/Backend.h"

namespace s2d {
namespace sdl {

class SdlRenderer;

class SdlWindow {
public:
    // Null (and logged) when the window or its renderer cannot be made. Sizes in window
    // coordinates.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height,
                                           bool resizable);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // A Renderer drawing into this window; it must be destroyed before the window.
    std::unique_ptr<SdlRenderer> makeRenderer() const;
    // The SDL_Renderer destroyed and made again (a lost WebGL context that came back), and
    // `renderer` moved onto the new one. Every texture is gone: reload them afterwards.
    // False (and logged) when no new renderer could be made; nothing is drawn then.
    bool recreateRenderer(SdlRenderer& renderer);

    // The render target in pixels (larger than the window size on high-density screens).
    Size drawableSize() const;
    // The window in window coordinates (mouse and finger positions use these).
    Size windowSize() const;
    // Window coordinates to drawable pixels.
    Vec2 toPixels(const Vec2& windowPoint) const;
    // The picture the window manager shows for the window (task bar, title bar), from a PNG
    // file. False (and logged as a warning) when the file cannot be read.
    bool setIcon(const std::string& pngPath);

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Writes `image` (RGBA32) as a PNG; false and logged on failure.
bool savePng(const ImageData& image, const std::string& path);

}  // namespace sdl
}  // namespace s2d
