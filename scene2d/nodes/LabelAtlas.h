#pragma once
// A digit-strip label: text drawn from a character-map picture whose glyphs all have the
// same size, laid out left to right, row by row, starting with `startChar`. A character
// outside the map leaves a blank glyph-wide gap.
#include <string>

#include "scene2d/assets/Texture.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

class LabelAtlas : public Node {
public:
    // The picture is loaded through the texture cache (the placeholder when missing).
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startChar);
    // The same with a texture at hand (null: null).
    static LabelAtlas* createWithTexture(const std::string& text, Texture2D* charMap,
                                         int itemWidth, int itemHeight, int startChar);
    using Node::init;  // the plain init() stays callable
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth,
              int itemHeight, int startChar);
    bool init(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
              int startChar);
    const char* className() const override { return "LabelAtlas"; }

    // Content size becomes (glyph count x glyph width, glyph height).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) override;
    void describe(std::vector<std::pair<std::string, std::string>>& fields) const override;

private:
    std::string text_;
    std::string file_;
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
};

}  // namespace s2d
