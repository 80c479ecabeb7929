#pragma once
// One piece of TrueType text, rendered by the backend's font engine. The content size is the
// measured text box; the texture is rendered lazily when the label is drawn after a change.
// Without a font engine the size is 0 x 0 and nothing is drawn (logged once).
#include <string>

#include "scene2d/assets/Texture.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

class Label : public Node {
public:
    // `dimensions` 0 x 0: one line as wide as the text; a width wraps; a height fixes the box.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size(), TextAlignH hAlign = TextAlignH::Center,
                         TextAlignV vAlign = TextAlignV::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignH hAlign, TextAlignV vAlign);
    const char* className() const override { return "Label"; }

    // UTF-8 text; re-measured at once, re-rendered on the next draw.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return style_.fontName; }
    void setDimensions(const Size& dimensions);
    void setHorizontalAlignment(TextAlignH a);
    void setVerticalAlignment(TextAlignV a);
    const TextStyle& getStyle() const { return style_; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) override;
    void describe(std::vector<std::pair<std::string, std::string>>& fields) const override;

private:
    void remeasure();

    std::string text_;
    TextStyle style_;
    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
};

}  // namespace s2d
