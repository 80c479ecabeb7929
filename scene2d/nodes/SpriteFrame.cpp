/*
 * Creates autoreleased frames through one full create function, which the short form calls with no
 * rotation, no offset and the rect's size as original size.
 */
#include "scene2d/nodes/SpriteFrame.h"

#include "scene2d/core/Log.h"

namespace s2d {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    if (!texture) {
        assertLog(false, "SpriteFrame::create without a texture");
        return nullptr;
    }
    auto* f = new (std::nothrow) SpriteFrame();
    if (!f) return nullptr;
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

// The clone shares the texture. create takes no name, so it is copied separately afterwards.
SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* f = create(texture_.get(), rect_, rotated_, offset_, originalSize_);
    if (f) f->name_ = name_;
    return f;
}

}  // namespace s2d
