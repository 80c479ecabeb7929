/*
 * Measures text as soon as it changes and turns it into a texture only when it is drawn.
 * Initialisation and the setters store their value and go through remeasure, which updates the
 * content size and raises textureDirty_. The next draw lowers that flag, has the font engine
 * render the text with the current style, and keeps the texture for the draws that follow.
 */
#include "scene2d/nodes/Label.h"

#include "scene2d/core/Log.h"
#include "scene2d/runtime/RenderUtil.h"

namespace s2d {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextAlignH hAlign, TextAlignV vAlign) {
    auto* l = new (std::nothrow) Label();
    if (l && l->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignH hAlign, TextAlignV vAlign) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    style_.fontName = fontName;
    style_.fontSize = fontSize;
    style_.dimensions = dimensions;
    style_.alignH = hAlign;
    style_.alignV = vAlign;
    remeasure();
    return true;
}

// Has to follow each change of text or style, because both decide the size and the picture. With
// no font engine the size stays 0 x 0 until a later call finds one.
void Label::remeasure() {
    textureDirty_ = true;
    FontEngine* fonts = backend().fonts.get();
    if (!fonts) {
        logOnce("label-no-font-engine",
                "no font engine installed: labels have no size and draw nothing");
        setContentSize(Size());
        return;
    }
    setContentSize(fonts->measure(text_, style_));
}

void Label::setString(const std::string& text) {
    // An unchanged string costs neither a measurement nor a new texture; the style setters make no
    // such comparison.
    if (text == text_) return;
    text_ = text;
    remeasure();
}

void Label::setFontSize(float size) {
    style_.fontSize = size;
    remeasure();
}

void Label::setFontName(const std::string& name) {
    style_.fontName = name;
    remeasure();
}

void Label::setDimensions(const Size& dimensions) {
    style_.dimensions = dimensions;
    remeasure();
}

void Label::setHorizontalAlignment(TextAlignH a) {
    style_.alignH = a;
    remeasure();
}

void Label::setVerticalAlignment(TextAlignV a) {
    style_.alignV = a;
    remeasure();
}

void Label::draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (textureDirty_) {
        // Lowered before rendering is tried, so empty text or a failed render leaves no texture
        // and is not tried again on each draw, only after the next remeasure.
        textureDirty_ = false;
        texture_.reset();
        FontEngine* fonts = backend().fonts.get();
        ImageData image;
        if (fonts && !text_.empty() && fonts->render(text_, style_, image)) {
            // After a reset the same text is drawn again by the font engine of the day.
            texture_ = Texture2D::createWithImage(
                image, std::string(), [text = text_, style = style_](ImageData& out) {
                    // Text and style were captured by value, so this works without the label and
                    // reproduces what this texture showed even if the label has changed since.
                    FontEngine* engine = backend().fonts.get();
                    return engine && engine->render(text, style, out);
                });
        }
    }
    if (!texture_) return;
    // The text is rendered white: the node's colour tints it.
    drawQuad(ctx, texture_->id(), nodeToWorld, Rect(Vec2(), contentSize_), fullQuadUV(),
             colorWithOpacity(color_, opacity));
}

void Label::describe(std::vector<std::pair<std::string, std::string>>& fields) const {
    fields.emplace_back("text", text_);
}

}  // namespace s2d
