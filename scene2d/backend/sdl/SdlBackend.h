#pragma once
// Factories for the SDL backend. This header names no SDL type, so the headless host can
// use it too: picture decoding and text work without a window or SDL video.
#include <memory>

#include "scene2d/backend/Backend.h"

namespace s2d {
namespace sdl {

class SdlWindow;

// Thread-safe picture decoding (SDL2_image).
std::unique_ptr<ImageCodec> makeImageCodec();
// Text with the CJK font (SDL2_ttf); thread-safe.
std::unique_ptr<FontEngine> makeFontEngine();
// SDL2_mixer audio; behaves as the null audio when the mixer cannot open.
std::unique_ptr<AudioDevice> makeAudio();
// For the headless host: the null renderer and null audio with real picture and text
// measuring, so layouts match the desktop.
Backend makeHeadlessBackend();
// For the desktop host: a renderer into `window` (which must outlive the backend), the SDL
// codec, fonts and audio.
Backend makeDesktopBackend(const SdlWindow& window);

}  // namespace sdl
}  // namespace s2d
