/*
 * Draws text by cutting one fixed-size cell per byte out of a character-map texture. Both create
 * functions end in the init that takes a texture, which checks the cell size and stores the grid
 * before setting the text. setString only updates the text and the content size; draw works out
 * the cells afresh each time, so no per-glyph state has to be kept in step.
 */
#include "scene2d/nodes/LabelAtlas.h"

#include "scene2d/assets/TextureCache.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/RenderUtil.h"

namespace s2d {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startChar) {
    return createAutoreleased<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::createWithTexture(const std::string& text, Texture2D* charMap,
                                          int itemWidth, int itemHeight, int startChar) {
    return createAutoreleased<LabelAtlas>(text, charMap, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth,
                      int itemHeight, int startChar) {
    if (!init(text, TextureCache::instance().addImageOrPlaceholder(charMapFile), itemWidth,
              itemHeight, startChar))
        return false;
    // Set after the other init, which has stored the texture's own name here; describe then
    // reports the requested path even when the placeholder is shown.
    file_ = charMapFile;
    return true;
}

bool LabelAtlas::init(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
                      int startChar) {
    // draw divides by both item sizes, so zero or negative values are refused before anything is
    // stored.
    if (!charMap || itemWidth <= 0 || itemHeight <= 0) return false;
    texture_.reset(charMap);
    file_ = charMap->name();
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    setAnchorPoint({0, 0});
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // Counts bytes, not characters: "120" with 16-pixel cells is 48 wide, and a multi-byte UTF-8
    // character takes one cell per byte.
    setContentSize({static_cast<float>(itemWidth_ * static_cast<int>(text_.size())),
                    static_cast<float>(itemHeight_)});
}

void LabelAtlas::draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!texture_ || text_.empty()) return;
    const Size texSize = texture_->getContentSize();
    // At least one column and one row, even when the texture is smaller than a cell, so the
    // remainder and division by perRow below stay valid.
    const int perRow = std::max(1, texture_->getPixelsWide() / itemWidth_);
    const int rows = std::max(1, texture_->getPixelsHigh() / itemHeight_);
    const Color4B color = colorWithOpacity(color_, opacity);
    for (size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 positive where char is signed. With startChar_ 48 ('0')
        // and 10 cells per row, '7' (55) gives index 7, column 7 of row 0, and ':' (58) gives
        // index 10, column 0 of row 1.
        const int index = static_cast<unsigned char>(text_[i]) - startChar_;
        if (index < 0 || index >= perRow * rows) continue;
        const Rect pixels(static_cast<float>((index % perRow) * itemWidth_),
                          static_cast<float>((index / perRow) * itemHeight_),
                          static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
        // Placed by i, not by the number of glyphs drawn, so skipped characters keep their gap.
        const Rect local(static_cast<float>(i) * itemWidth_, 0, static_cast<float>(itemWidth_),
                         static_cast<float>(itemHeight_));
        drawQuad(ctx, texture_->id(), nodeToWorld, local,
                 quadUVForRect(texSize, pixels, false, false, false), color);
    }
}

void LabelAtlas::describe(std::vector<std::pair<std::string, std::string>>& fields) const {
    fields.emplace_back("text", text_);
    fields.emplace_back("picture", file_);
}

}  // namespace s2d
