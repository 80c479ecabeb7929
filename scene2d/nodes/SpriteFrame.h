#pragma once
// A region of a texture shown by a sprite: the rectangle in the texture (pixels, origin
// top-left, size as displayed), whether the region is stored turned 90 degrees clockwise,
// and, for trimmed pictures, the offset of the region's centre from the original picture's
// centre (points, y up) and the original size.
#include <string>

#include "scene2d/assets/Texture.h"
#include "scene2d/core/Geometry.h"
#include "scene2d/core/Ref.h"

namespace s2d {

class SpriteFrame : public Ref {
public:
    // The whole of `rect`, untrimmed. Null texture: null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    SpriteFrame* clone() const;

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The name under which the frame cache knows it (empty when not cached).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace s2d
