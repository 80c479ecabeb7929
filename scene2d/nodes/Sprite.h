#pragma once
// A textured quad: a picture, a region of it, or a sprite frame. Content size is the frame's
// original size (the texture rect's size when untrimmed). Missing pictures and frames show
// the placeholder texture (logged once), so the game never stops for content.
#include <string>

#include "scene2d/assets/Texture.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/SpriteFrame.h"

namespace s2d {

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing until given one).
    S2D_CREATE_FUNC(Sprite)
    // The picture `file` through the texture cache (placeholder when missing).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // Null texture: null.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null frame: null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The cached frame `name`; the placeholder when the cache has none (logged once).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);
    const char* className() const override { return "Sprite"; }

    // Shows the whole of `texture` (content size = texture size). Null clears it.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The region of the texture shown (pixels, origin top-left); content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Shows `frame` (its texture, rect, offset, original size); null is ignored.
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // True when `frame` is the one shown (same texture, rect and offset).
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The frame shown, where one was set (null otherwise).
    SpriteFrame* getDisplayFrame() const { return frame_.get(); }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    // Additive blending (glows, flashes) instead of alpha blending.
    void setBlendAdditive(bool on) { blend_ = on ? BlendMode::Additive : BlendMode::Alpha; }

    // The file the picture came from ("" for a frame or a raw texture).
    const std::string& getFileName() const { return fileName_; }
    // The frame name shown ("" when not from a named frame).
    const std::string& getFrameName() const { return frameName_; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) override;
    void describe(std::vector<std::pair<std::string, std::string>>& fields) const override;

protected:
    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;  // centre of the rect from the centre of the content (points, y up)
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
    std::string fileName_;
    std::string frameName_;
};

}  // namespace s2d
