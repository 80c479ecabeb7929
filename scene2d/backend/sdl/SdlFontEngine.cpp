/*
 * Measures text and draws it into an RGBA picture with SDL_ttf. Both paths go through layout,
 * which picks one font for the whole text, splits it at line breaks, wraps it to the box width and
 * works out the box, so a measured size agrees with the picture rendered from the same style.
 * Fonts are opened on demand and cached by path and pixel size until the engine is destroyed. The
 * public calls that use the cache or the preferred path take the mutex; the helpers fontFor, open
 * and layout do not, as the mutex is not recursive, and rely on their caller holding it.
 */
#include "scene2d/backend/sdl/SdlFontEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scene2d/core/Log.h"

namespace s2d {
namespace sdl {

namespace {

// The CJK font first (the game's captions are Chinese), then fonts a Debian machine may have.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};

bool fileExists(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for a stray byte).
std::size_t utf8Length(unsigned char lead) {
    // The tests run from the highest lead down, because 0xE4 would also pass the 0xC0 test but
    // starts 3 bytes.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Joins the payload bits of the lead and its continuation bytes: E4 B8 AD gives 0x4000 + 0xE00 +
// 0x2D = 0x4E2D. Bytes past the end count as 0, so a cut character is not read beyond the string.
// The offset i must lie inside s.
uint32_t codepointAt(const std::string& s, std::size_t i) {
    auto b = [&](std::size_t k) -> uint32_t {
        return k < s.size() ? static_cast<unsigned char>(s[k]) & 0x3Fu : 0u;
    };
    auto lead = static_cast<unsigned char>(s[i]);
    switch (utf8Length(lead)) {
        case 4:
            return ((lead & 0x07u) << 18) | (b(i + 1) << 12) | (b(i + 2) << 6) | b(i + 3);
        case 3:
            return ((lead & 0x0Fu) << 12) | (b(i + 1) << 6) | b(i + 2);
        case 2:
            return ((lead & 0x1Fu) << 6) | b(i + 1);
        default:
            return lead;
    }
}

std::size_t nextChar(const std::string& s, std::size_t i) {
    // Clamped to the size, so a character cut off at the end cannot carry the offset past it.
    return std::min(s.size(), i + utf8Length(static_cast<unsigned char>(s[i])));
}

std::size_t prevChar(const std::string& s, std::size_t i) {
    while (i > 0) {
        --i;
        // Bytes of the form 10xxxxxx continue a character, so the walk goes on until it meets one
        // that does not, or the start.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

// CJK ideographs, kana, hangul, CJK punctuation and full-width forms: a line may break
// before or after any of them.
bool isCjk(uint32_t cp) {
    return cp >= 0x2E80 && cp <= 0xFFEF;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Byte offset of the end of the first `count` characters of s from `from`.
std::size_t advanceChars(const std::string& s, std::size_t from, int count) {
    std::size_t i = from;
    // SDL_ttf counts characters while the strings are cut by bytes: two Chinese characters move
    // the offset by 6.
    for (int k = 0; k < count && i < s.size(); ++k) i = nextChar(s, i);
    return i;
}

int lineWidth(TTF_Font* font, const std::string& line) {
    if (line.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits one paragraph (no '\n') into lines no wider than maxWidth pixels.
void wrapParagraph(TTF_Font* font, const std::string& text, int maxWidth,
                   std::vector<std::string>& lines) {
    std::size_t pos = 0;
    if (text.empty()) {
        // An empty paragraph still gives a line, so blank lines keep their height in the layout.
        lines.emplace_back();
        return;
    }
    while (pos < text.size()) {
        std::string rest = text.substr(pos);
        int extent = 0, count = 0;
        // On failure a count of 0 leads to the branch that takes one character per line, so the
        // loop still moves forward.
        if (TTF_MeasureUTF8(font, rest.c_str(), maxWidth, &extent, &count) != 0) count = 0;
        std::size_t fit = advanceChars(text, pos, count);
        if (fit >= text.size()) {
            lines.push_back(rest);
            break;
        }
        std::size_t cut = std::string::npos;     // end of this line
        std::size_t resume = std::string::npos;  // start of the next one
        // What fits ends right before a space: with room for 5 characters, "hello world" gives
        // "hello" and resumes at "world".
        if (fit > pos && isSpace(text[fit])) {
            cut = fit;
        } else if (fit > pos) {
            // The last space or CJK boundary inside what fits.
            for (std::size_t i = fit; i > pos; i = prevChar(text, i)) {
                // Walks back one character at a time. In "ab cd" with 4 characters fitting, i goes
                // from 4 to 3, where the space at 2 is found; the line is "ab" and the next starts
                // at "cd".
                std::size_t before = prevChar(text, i);
                if (isSpace(text[before])) {
                    cut = before;
                    break;
                }
                // A CJK character on either side is enough, and the one before the boundary stays
                // on this line.
                if (isCjk(codepointAt(text, i)) || isCjk(codepointAt(text, before))) {
                    cut = i;
                    break;
                }
            }
            // A cut at pos, found when the only space is the leading one, would give an empty
            // line, so it is treated like a long word.
            if (cut == std::string::npos || cut == pos) cut = fit;  // one long word: cut it
        } else {
            // This line may be wider than maxWidth, but taking at least one character is what lets
            // the loop end.
            cut = nextChar(text, pos);  // not even one character fits: one per line
        }
        // Spaces at the break belong to neither line: they are skipped here and trimmed from the
        // end of the line below.
        resume = cut;
        while (resume < text.size() && isSpace(text[resume])) ++resume;
        std::string line = text.substr(pos, cut - pos);
        while (!line.empty() && isSpace(line.back())) line.pop_back();
        lines.push_back(line);
        pos = resume;
    }
}

}  // namespace

std::string SdlFontEngine::findFontFile() {
    // The order of the list is the order of preference; the first file that can be opened wins.
    for (const char* path : kFontFiles)
        if (fileExists(path)) return path;
    return std::string();
}

SdlFontEngine::SdlFontEngine() : SdlFontEngine(findFontFile()) {}

SdlFontEngine::SdlFontEngine(const std::string& path) : path_(path) {
    if (TTF_Init() != 0) {
        logOnce("sdl-ttf-init",
                std::string("TTF_Init failed, text is not drawn: ") + TTF_GetError());
        return;
    }
    ttfReady_ = true;
    if (path_.empty()) logOnce("sdl-ttf-no-font", "no font file found: text measures 0 wide");
}

SdlFontEngine::~SdlFontEngine() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

void SdlFontEngine::setPreferredFont(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    preferred_ = path;
}

std::string SdlFontEngine::fontPathFor(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(mutex_);
    TTF_Font* font = fontFor(utf8, 20);
    // Comparing handles tells which font was chosen, because open returns the same cached handle
    // for the same path and pixel size.
    if (font && !preferred_.empty() && font == open(preferred_, 20)) return preferred_;
    return path_;
}

TTF_Font* SdlFontEngine::open(const std::string& path, float size) {
    if (!ttfReady_ || path.empty()) return nullptr;
    // Sizes are rounded to whole pixels, at least 1, so 19.6 and 20.4 share the font opened at 20.
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    auto it = fonts_.find({path, px});
    if (it != fonts_.end()) return it->second;
    // A .ttc file holds several faces; index 0 takes the first.
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), px, 0);
    if (!font) logOnce("sdl-ttf-open:" + path, "cannot open font " + path + ": " + TTF_GetError());
    fonts_[{path, px}] = font;  // a failure is remembered too, and not retried
    return font;
}

TTF_Font* SdlFontEngine::fontFor(const std::string& utf8, float size) {
    if (!preferred_.empty()) {
        if (TTF_Font* font = open(preferred_, size)) {
            bool all = true;
            // One missing glyph sends the whole text to the usual font, so a text never mixes two
            // fonts. Line breaks and tabs are not looked up, and so cannot rule the preferred font
            // out.
            for (std::size_t i = 0; i < utf8.size() && all; i = nextChar(utf8, i)) {
                const uint32_t cp = codepointAt(utf8, i);
                if (cp != '\n' && cp != '\r' && cp != '\t' && !TTF_GlyphIsProvided32(font, cp))
                    all = false;
            }
            if (all) return font;
        }
    }
    return open(path_, size);
}

// Fills out with the lines, their pixel widths and the final box. Lines and widths are appended,
// so out must come in fresh. Without a font it returns false, with only the requested box set.
bool SdlFontEngine::layout(const std::string& utf8, const TextStyle& style, Layout& out) {
    TTF_Font* font = fontFor(utf8, style.fontSize);
    out.font = font;
    out.boxWidth = std::max(0.0f, style.dimensions.width);
    out.boxHeight = std::max(0.0f, style.dimensions.height);
    if (!font) return false;
    out.lineSkip = TTF_FontLineSkip(font);
    out.lineHeight = TTF_FontHeight(font);

    int maxWidth = out.boxWidth > 0 ? static_cast<int>(std::floor(out.boxWidth)) : 0;
    std::size_t start = 0;
    // The test includes the end of the text, so "a\n" gives two lines, "a" and an empty one.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string paragraph = utf8.substr(start, end - start);
        // Drops the carriage return of a Windows line ending.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth > 0)
            wrapParagraph(font, paragraph, maxWidth, out.lines);
        else
            out.lines.push_back(paragraph);
        start = end + 1;
    }
    int widest = 0;
    for (const std::string& line : out.lines) {
        out.widths.push_back(lineWidth(font, line));
        widest = std::max(widest, out.widths.back());
    }
    // Only a dimension left at 0 is taken from the text; a requested one stands even if the text
    // is larger.
    if (out.boxWidth <= 0) out.boxWidth = static_cast<float>(widest);
    // The last line counts its full height instead of the skip: 3 lines with a skip of 24 and a
    // height of 22 need 2 * 24 + 22 = 70.
    if (out.boxHeight <= 0)
        out.boxHeight = static_cast<float>(static_cast<int>(out.lines.size() - 1) * out.lineSkip +
                                           out.lineHeight);
    return true;
}

Size SdlFontEngine::measure(const std::string& utf8, const TextStyle& style) {
    std::lock_guard<std::mutex> lock(mutex_);
    Layout l;
    // Empty text, or text without a font, measures as the requested box, with 0 for a dimension
    // not given.
    if (utf8.empty() || !layout(utf8, style, l))
        return Size(std::max(0.0f, style.dimensions.width),
                    std::max(0.0f, style.dimensions.height));
    return Size(l.boxWidth, l.boxHeight);
}

bool SdlFontEngine::render(const std::string& utf8, const TextStyle& style, ImageData& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Layout l;
    if (utf8.empty() || !layout(utf8, style, l)) return false;
    const int w = static_cast<int>(std::ceil(l.boxWidth));
    const int h = static_cast<int>(std::ceil(l.boxHeight));
    // Up to here out is untouched, so a false result leaves the caller's picture as it was.
    if (w <= 0 || h <= 0) return false;
    TTF_Font* font = l.font;

    // White everywhere, so filtering at glyph edges never darkens the tint; alpha carries
    // the coverage.
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;

    const int textHeight = static_cast<int>(l.lines.size() - 1) * l.lineSkip + l.lineHeight;
    int top = 0;
    // Text taller than the box gives a negative top: 70 in a box of 40 starts at -15 when centred
    // and -30 at the bottom. The bounds checks in the copy loop cut off what falls outside.
    if (style.alignV == TextAlignV::Center) top = (h - textHeight) / 2;
    if (style.alignV == TextAlignV::Bottom) top = h - textHeight;

    for (std::size_t n = 0; n < l.lines.size(); ++n) {
        const std::string& line = l.lines[n];
        if (line.empty()) continue;
        int left = 0;
        if (style.alignH == TextAlignH::Center) left = (w - l.widths[n]) / 2;
        if (style.alignH == TextAlignH::Right) left = w - l.widths[n];
        const int y0 = top + static_cast<int>(n) * l.lineSkip;

        SDL_Surface* glyphs =
            TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        // A line that cannot be drawn is skipped and the others are still rendered.
        if (!glyphs) continue;
        // This format puts the bytes in the order R, G, B, A on any machine, so alpha is at offset
        // 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        for (int sy = 0; sy < rgba->h; ++sy) {
            int dy = y0 + sy;
            if (dy < 0 || dy >= h) continue;
            for (int sx = 0; sx < rgba->w; ++sx) {
                int dx = left + sx;
                if (dx < 0 || dx >= w) continue;
                // Rows are stepped by pitch because a surface may pad them beyond 4 bytes per
                // pixel.
                uint8_t a = src[static_cast<std::size_t>(sy) * rgba->pitch + sx * 4 + 3];
                uint8_t& dst = out.rgba[(static_cast<std::size_t>(dy) * w + dx) * 4 + 3];
                // Neighbouring lines can overlap when the font's height exceeds its skip; keeping
                // the larger alpha stops the clear pixels of one line from erasing the other.
                dst = std::max(dst, a);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return true;
}

}  // namespace sdl
}  // namespace s2d
