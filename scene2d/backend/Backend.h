#pragma once
// The platform services scene2d needs, behind interfaces. The SDL backend (backend/sdl/)
// implements them for a real window; the null backend (backend/null/) renders and plays
// nothing but still measures pictures and text, so layouts match the desktop.
// Everything here is called on the main thread unless a method says otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/core/Color.h"
#include "scene2d/core/Geometry.h"

namespace s2d {

// Decoded picture: tightly packed RGBA8, rows top to bottom.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// 0 is "no texture" (untextured geometry, or a failed upload).
using TextureId = uint32_t;

// One vertex of textured geometry, in design points (origin bottom-left, y up); u, v in
// [0, 1] with v = 0 at the top row of the picture.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color4B color;
};

enum class BlendMode { Alpha, Additive };

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual TextureId createTexture(const ImageData& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    // Starts a frame: clears the window and maps the design area onto `viewportPx`
    // (pixels, origin top-left) — the show-all letterbox.
    virtual void beginFrame(const Rect& viewportPx, const Size& designSize) = 0;
    // Triangles (3 vertices each). Consecutive calls with the same texture and blend mode
    // may be batched by the implementation.
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, std::size_t count,
                               BlendMode blend) = 0;
    virtual void endFrame() = 0;
    // Draw calls issued since beginFrame (after batching), for benchmarks and tests.
    virtual std::size_t drawCallCount() const { return 0; }
};

// Picture decoding. Thread-safe: the texture cache decodes on worker threads.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    virtual bool decode(const std::vector<uint8_t>& bytes, ImageData& out) = 0;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Center, Bottom };

struct TextStyle {
    // Any name; the font engine resolves every name to its CJK-capable font, or to the
    // preferred font when one is set and has every character of the text.
    std::string fontName;
    float fontSize = 20;
    // 0 x 0: one line as wide as the text. A width > 0 wraps; a height > 0 fixes the box.
    Size dimensions;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
};

class FontEngine {
public:
    virtual ~FontEngine() = default;
    // Size in design points of the text box the text would occupy.
    virtual Size measure(const std::string& utf8, const TextStyle& style) = 0;
    // White text with alpha coverage on transparent; false when nothing can be rendered.
    virtual bool render(const std::string& utf8, const TextStyle& style, ImageData& out) = 0;
    // A font file used instead of the usual one for every text it has all the characters of
    // (the Latin font of a language written in Latin letters); empty for none. A text with a
    // character the file lacks keeps the usual font. Engines without fonts ignore it.
    virtual void setPreferredFont(const std::string& path) { (void)path; }
};

// Music and effects. Paths are full paths already resolved by the file utilities.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Returns an effect id (0 when it could not be played).
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// The set of services a host installs at start-up (before the director runs).
struct Backend {
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ImageCodec> images;
    std::unique_ptr<FontEngine> fonts;
    std::unique_ptr<AudioDevice> audio;
};

// The installed backend; a null backend with no measuring is installed on first use if
// the host installed none (tests that do not care).
Backend& backend();
void installBackend(Backend b);
// Called at the start of every installBackend (the texture cache lets its decodes with the
// old picture decoder finish). One hook; null removes it.
void setBackendChangeHook(void (*beforeChange)());

}  // namespace s2d
