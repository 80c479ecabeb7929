/*
 * Builds sprites from files, textures or sprite frames and draws them as one textured quad. The
 * static creators share one allocate, init and autorelease helper, and the init functions narrow
 * down to either initWithTexture or setDisplayFrame, both of which end in the three-argument
 * setTextureRect. That function drops the current frame, so whatever describes a frame must be set
 * after it. Drawing later reads only the stored texture, rect, offset, flips, colour and blend
 * mode.
 */
#include "scene2d/nodes/Sprite.h"

#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/RenderUtil.h"

namespace s2d {

namespace {
// Runs the given init on a new sprite and hands it out autoreleased. When init fails the sprite is
// deleted here, so callers get either a usable sprite or null.
template <class F>
Sprite* make(F init) {
    auto* s = new (std::nothrow) Sprite();
    if (s && init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // Checked here because the lambda below reads the texture's size before initWithTexture can
    // reject null.
    if (!texture) return nullptr;
    return make([&](Sprite* s) {
        return s->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImageOrPlaceholder(file);
    if (!t) return false;
    if (!initWithTexture(t, Rect(Vec2(), t->getContentSize()), false)) return false;
    // Replaces the texture's own name, so a sprite showing the placeholder still reports the file
    // that was asked for.
    fileName_ = file;
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::instance().addImageOrPlaceholder(file);
    if (!t) return false;
    // A placeholder has nothing of the requested region: show all of it at the rect's size.
    Rect r = t->isPlaceholder() ? Rect(Vec2(), t->getContentSize()) : rect;
    if (!initWithTexture(t, r, false)) return false;
    if (t->isPlaceholder()) setContentSize(rect.size);
    fileName_ = file;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    init();
    texture_ = texture;
    fileName_ = texture->name();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    if (SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name))
        return initWithSpriteFrame(f);
    logOnce("sprite-frame:" + name,
            "sprite frame '" + name + "' is missing: showing a placeholder");
    Texture2D* t = Texture2D::placeholder();
    if (!t) return false;
    if (!initWithTexture(t, Rect(Vec2(), t->getContentSize()), false)) return false;
    // initWithTexture stored the placeholder's name; clearing it makes describe list only the
    // wanted frame name.
    fileName_.clear();
    frameName_ = name;
    return true;
}

// Forgets any frame and its trim offset before showing the whole texture. With null, the rect and
// content size stay as they were and draw returns early.
void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    frame_.reset();
    frameName_.clear();
    fileName_ = texture ? texture->name() : std::string();
    frameOffset_ = Vec2();
    if (texture) setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    frameOffset_ = Vec2();
    setTextureRect(rect, false, rect.size);
}

// Leaves frameOffset_ alone: the one-argument form zeroes it beforehand, and setDisplayFrame sets
// it afterwards.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    frame_.reset();
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        assertLog(false, "setDisplayFrame(null)");
        return;
    }
    // The frame passed in may be the one held by frame_, which setTextureRect resets. This extra
    // reference keeps it alive until it is stored again.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    frameOffset_ = frame->getOffset();
    frame_ = frame;
    frameName_ = frame->getName();
    fileName_.clear();
}

// Compares values rather than pointers, so a clone of the shown frame also matches. Rotation and
// original size are not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->getOffset() == frameOffset_;
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!texture_) return;
    const Size& c = contentSize_;
    float w = rect_.size.width, h = rect_.size.height;
    // A trimmed region sits off centre, so flipping must mirror its offset as well as its texture
    // coordinates.
    float ox = flipX_ ? -frameOffset_.x : frameOffset_.x;
    float oy = flipY_ ? -frameOffset_.y : frameOffset_.y;
    // Centres the rect in the content, then shifts it. Content 100 x 80, rect 60 x 40 and offset
    // (5, -10) put the corner at (25, 10); with flipX the offset becomes -5 and x is 15.
    Rect local((c.width - w) * 0.5f + ox, (c.height - h) * 0.5f + oy, w, h);
    QuadUV uv = quadUVForRect(texture_->getContentSize(), rect_, rectRotated_, flipX_, flipY_);
    drawQuad(ctx, texture_->id(), nodeToWorld, local, uv, colorWithOpacity(color_, opacity),
             blend_);
}

void Sprite::describe(std::vector<std::pair<std::string, std::string>>& fields) const {
    if (!fileName_.empty()) fields.emplace_back("picture", fileName_);
    if (!frameName_.empty()) fields.emplace_back("frame", frameName_);
}

}  // namespace s2d
