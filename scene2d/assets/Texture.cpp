/*
 * Uploads pictures to the installed renderer and threads every live texture on one list, so that
 * lost pixels can be uploaded again. newWithImage checks and uploads; createWithImage autoreleases
 * its result, while shared() keeps it in a map by name. reloadAll walks the list and replaces ids
 * in place, so pointers to textures stay good. List and map have no lock: use one thread.
 */
#include "scene2d/assets/Texture.h"

#include <map>

#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"

namespace s2d {
namespace {

Texture2D* g_live = nullptr;  // the head of the list of live textures

// A 2 x 2 picture must hold exactly 16 bytes; widening the factors before multiplying keeps large
// sizes from overflowing int.
bool wellFormed(const ImageData& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// 32 x 32, squares of 8 x 8 pixels, magenta and black.
bool checkerImage(ImageData& image) {
    image.width = image.height = 32;
    image.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Pixel (8, 0) gives 1 + 0, odd, so black; (8, 8) gives 1 + 1, even, so magenta.
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &image.rgba[static_cast<std::size_t>(y * 32 + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return true;
}

}  // namespace

Texture2D::Texture2D() {
    // New textures go in at the head, so prev_ stays null until a later one is made.
    next_ = g_live;
    if (g_live) g_live->prev_ = this;
    g_live = this;
}

std::size_t Texture2D::reloadAll() {
    Renderer* renderer = backend().renderer.get();
    std::size_t reloaded = 0;
    for (Texture2D* t = g_live; t; t = t->next_) {
        // An id the renderer still knows is let go first (after a reset it knows none).
        if (t->id_ != 0 && t->renderer_ && t->renderer_ == renderer)
            renderer->destroyTexture(t->id_);
        // Cleared before the source is tried, so a failure leaves id 0 and not an id already
        // destroyed.
        t->id_ = 0;
        t->renderer_ = renderer;
        ImageData image;
        if (!renderer || !t->source_ || !t->source_(image) || !wellFormed(image)) {
            logOnce("texture-reload:" + t->name_,
                    "picture \"" + t->name_ + "\" could not be made again after the reset");
            continue;
        }
        t->id_ = renderer->createTexture(image);
        // A refused upload keeps the old width and height, so getContentSize still answers as
        // before.
        if (t->id_ == 0) continue;
        t->width_ = image.width;
        t->height_ = image.height;
        ++reloaded;
    }
    return reloaded;
}

Texture2D* Texture2D::newWithImage(const ImageData& image, const std::string& name, Source source) {
    if (!wellFormed(image)) {
        assertLog(false, "Texture2D: picture \"" + name +
                             "\" has a size that does not match its pixels (expected width x "
                             "height x 4 bytes of RGBA)");
        return nullptr;
    }
    Renderer* renderer = backend().renderer.get();
    if (!renderer) {
        logOnce("texture-no-renderer", "no renderer installed: pictures cannot be uploaded");
        return nullptr;
    }
    TextureId id = renderer->createTexture(image);
    if (id == 0) {
        logOnce("texture-upload:" + name, "the renderer refused picture \"" + name + "\"");
        return nullptr;
    }
    auto* t = new Texture2D();
    t->id_ = id;
    t->renderer_ = renderer;
    t->width_ = image.width;
    t->height_ = image.height;
    t->name_ = name;
    t->source_ = std::move(source);
    return t;
}

Texture2D* Texture2D::createWithImage(const ImageData& image, const std::string& name,
                                      Source source) {
    Texture2D* t = newWithImage(image, name, std::move(source));
    if (t) t->autorelease();
    return t;
}

namespace {
std::map<std::string, RefPtr<Texture2D>>& sharedPictures() {
    // The backend's storage and the cache (whose backend-change hook lets go of these) are
    // made first, so that they outlive the pictures at exit.
    backend();
    TextureCache::instance();
    static std::map<std::string, RefPtr<Texture2D>> pictures;
    return pictures;
}
}  // namespace

void Texture2D::dropShared() {
    sharedPictures().clear();
}

Texture2D* Texture2D::shared(const std::string& name, const Source& make) {
    Renderer* current = backend().renderer.get();
    RefPtr<Texture2D>& made = sharedPictures()[name];
    // A texture from an earlier renderer is made again, since its id means nothing to the current
    // one. If that fails, the entry stays unchanged and the next call retries.
    if (!made || made->renderer_ != current) {
        ImageData image;
        if (!make || !make(image)) return nullptr;
        Texture2D* t = newWithImage(image, name, make);
        if (!t) return nullptr;
        made.reset(t);
        t->release();  // `made` holds the only reference
    }
    return made.get();
}

Texture2D* Texture2D::placeholder() {
    Texture2D* t = shared("<placeholder>", checkerImage);
    // Set on every call, since shared() may have just made a new texture whose flag is false.
    if (t) t->placeholder_ = true;
    return t;
}

Texture2D::~Texture2D() {
    // The stored renderer pointer is compared before it is followed, because that renderer may
    // have been replaced since the upload.
    if (id_ != 0 && renderer_ && backend().renderer.get() == renderer_)
        renderer_->destroyTexture(id_);
    if (prev_) prev_->next_ = next_;
    if (next_) next_->prev_ = prev_;
    if (g_live == this) g_live = next_;
}

}  // namespace s2d
