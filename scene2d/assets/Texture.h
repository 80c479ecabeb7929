#pragma once
// A picture uploaded to the renderer. Sizes in pixels of the source picture (the design
// treats one pixel as one point). A texture belongs to the renderer installed when it was
// made; it frees its id only while that renderer is still the installed one, so release every
// texture (TextureCache::removeAllTextures) before installing another backend.
//
// A texture may carry a source that makes its pixels again: when the renderer loses every
// texture it holds (a reset graphics device, a lost WebGL context), TextureCache::reloadAll()
// uploads each
// live texture anew from its source, and what draws it goes on drawing. Main thread.
#include <functional>
#include <string>

#include "scene2d/backend/Backend.h"
#include "scene2d/core/Ref.h"

namespace s2d {

class Texture2D : public Ref {
public:
    // Makes the picture's pixels again; false when it cannot.
    using Source = std::function<bool(ImageData& out)>;

    // Uploads `image` through the installed renderer. `name` is the file it came from;
    // `source` makes the same pixels again after a reset (none: the texture comes back empty).
    static Texture2D* createWithImage(const ImageData& image, const std::string& name,
                                      Source source = Source());
    // The visible placeholder used for a picture that cannot be loaded (magenta checker).
    static Texture2D* placeholder();
    // A picture the engine draws itself and shares among every user (the placeholder, the
    // particle dot), made by `make` on first use and made again once the renderer changed. The
    // engine lets go of them when another backend is installed, so none outlives its renderer.
    static Texture2D* shared(const std::string& name, const Source& make);

    ~Texture2D() override;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    TextureId id() const { return id_; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }

private:
    friend class TextureCache;
    Texture2D();
    // See TextureCache::reloadAll.
    static std::size_t reloadAll();
    // The upload behind createWithImage: a new texture owned by the caller (count 1), or null.
    static Texture2D* newWithImage(const ImageData& image, const std::string& name,
                                   Source source = Source());
    // Lets go of the shared pictures; the next shared() or placeholder() makes them anew.
    static void dropShared();
    TextureId id_ = 0;
    Renderer* renderer_ = nullptr;  // the renderer holding id_, not owned
    int width_ = 0, height_ = 0;
    std::string name_;
    bool placeholder_ = false;
    Source source_;
    // Every live texture, in a list threaded through them (see reloadAll).
    Texture2D* prev_ = nullptr;
    Texture2D* next_ = nullptr;
};

}  // namespace s2d
