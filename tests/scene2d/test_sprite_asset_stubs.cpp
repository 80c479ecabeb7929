// Stand-ins for the picture classes while their sources have not been merged into this
// branch: each definition disappears as soon as the real source file exists, and they are
// weak, so a real definition always wins at link time.
#if !__has_include("scene2d/assets/Texture.cpp") && !__has_include("scene2d/assets/Texture2D.cpp")
#include "scene2d/assets/Texture.h"

namespace s2d {

__attribute__((weak)) Texture2D* Texture2D::createWithImage(const ImageData& image,
                                                            const std::string& name) {
    Renderer* r = backend().renderer.get();
    if (!r || image.width <= 0 || image.height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->id_ = r->createTexture(image);
    t->width_ = image.width;
    t->height_ = image.height;
    t->name_ = name;
    t->autorelease();
    return t;
}

__attribute__((weak)) Texture2D* Texture2D::placeholder() {
    static Texture2D* made = nullptr;
    if (!made) {
        ImageData image;
        image.width = image.height = 32;
        image.rgba.assign(32 * 32 * 4, 255);
        made = createWithImage(image, "<placeholder>");
        made->retain();
        made->placeholder_ = true;
    }
    return made;
}

__attribute__((weak)) Texture2D::~Texture2D() {
    if (id_ != 0 && backend().renderer) backend().renderer->destroyTexture(id_);
}

}  // namespace s2d
#endif

#if !__has_include("scene2d/assets/TextureCache.cpp")
#include "scene2d/assets/TextureCache.h"

namespace s2d {

struct TextureCache::Async {};

__attribute__((weak)) TextureCache::TextureCache() = default;
__attribute__((weak)) TextureCache::~TextureCache() = default;

__attribute__((weak)) TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

// Every file counts as missing here.
__attribute__((weak)) Texture2D* TextureCache::addImageOrPlaceholder(const std::string&) {
    return Texture2D::placeholder();
}

__attribute__((weak)) void TextureCache::processAsyncCompletions() {}

}  // namespace s2d
#endif
