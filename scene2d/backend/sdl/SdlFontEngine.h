#pragma once
// Text measuring and rendering with SDL2_ttf. Every font name resolves to one CJK-capable
// font (WenQuanYi Micro Hei, else the first of a few known system fonts), or to the preferred
// font when one is set and it has every character of the text; with no font at all it logs
// once, measures text as 0 wide and renders nothing. Sizes are design points, one
// point per output pixel. Lines break at '\n' and, with a box width, between words or
// between CJK characters. Thread-safe: one lock around the fonts.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "scene2d/backend/Backend.h"

typedef struct _TTF_Font TTF_Font;

namespace s2d {
namespace sdl {

class SdlFontEngine : public FontEngine {
public:
    SdlFontEngine();
    // Uses the font file `path` (face 0) instead of looking for one (tests).
    explicit SdlFontEngine(const std::string& path);
    ~SdlFontEngine() override;
    SdlFontEngine(const SdlFontEngine&) = delete;
    SdlFontEngine& operator=(const SdlFontEngine&) = delete;

    Size measure(const std::string& utf8, const TextStyle& style) override;
    bool render(const std::string& utf8, const TextStyle& style, ImageData& out) override;
    void setPreferredFont(const std::string& path) override;

    // The font file in use; empty when none was found.
    const std::string& fontPath() const { return path_; }
    // The file that measures and draws `utf8`: the preferred font's or the usual one's.
    std::string fontPathFor(const std::string& utf8);
    // The first of the known font files that exists; empty when none does.
    static std::string findFontFile();

private:
    struct Layout {
        TTF_Font* font = nullptr;
        std::vector<std::string> lines;
        std::vector<int> widths;
        int lineSkip = 0;
        int lineHeight = 0;
        float boxWidth = 0, boxHeight = 0;
    };
    // Opened once per file and pixel size; null when the file cannot be opened. Lock held.
    TTF_Font* open(const std::string& path, float size);
    // The preferred font when it has every character of `utf8`, else the usual one. Lock held.
    TTF_Font* fontFor(const std::string& utf8, float size);
    bool layout(const std::string& utf8, const TextStyle& style, Layout& out);  // lock held

    std::mutex mutex_;
    std::string path_;
    std::string preferred_;
    bool ttfReady_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace sdl
}  // namespace s2d
