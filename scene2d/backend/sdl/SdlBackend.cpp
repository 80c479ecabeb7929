/*
 * Puts backends together from their parts. Both hosts get the same picture codec and font engine,
 * so text is measured by the same code with or without a window. They differ in renderer and
 * audio: the headless one takes the null versions, the desktop one a renderer made by the window
 * and SDL audio.
 */
#include "scene2d/backend/sdl/SdlBackend.h"

#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlAudio.h"
#include "scene2d/backend/sdl/SdlFontEngine.h"
#include "scene2d/backend/sdl/SdlImageCodec.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"

namespace s2d {
namespace sdl {

std::unique_ptr<ImageCodec> makeImageCodec() {
    return std::make_unique<SdlImageCodec>();
}

std::unique_ptr<FontEngine> makeFontEngine() {
    return std::make_unique<SdlFontEngine>();
}

std::unique_ptr<AudioDevice> makeAudio() {
    return std::make_unique<SdlAudio>();
}

Backend makeHeadlessBackend() {
    Backend b;
    b.renderer = std::make_unique<NullRenderer>();
    b.images = makeImageCodec();
    b.fonts = makeFontEngine();
    b.audio = std::make_unique<NullAudio>();
    return b;
}

Backend makeDesktopBackend(const SdlWindow& window) {
    Backend b;
    b.renderer = window.makeRenderer();
    b.images = makeImageCodec();
    b.fonts = makeFontEngine();
    b.audio = makeAudio();
    return b;
}

}  // namespace sdl
}  // namespace s2d
