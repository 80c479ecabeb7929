#pragma once
// A picture uploaded to the renderer. Sizes in pixels of the source picture (the design
// treats one pixel as one point). A texture belongs to the renderer installed when it was
// made; it frees its id only while that renderer is still the installed one, so release every
// texture (TextureCache::removeAllTextures) before installing another backend. Main thread.
#include <string>

#include "scene2d/backend/Backend.h"
#include "scene2d/core/Ref.h"

namespace s2d {

class Texture2D : public Ref {
public:
    // Uploads `image` through the installed renderer. `name` is the file it came from.
    static Texture2D* createWithImage(const ImageData& image, const std::string& name);
    // The visible placeholder used for a picture that cannot be loaded (magenta checker).
    static Texture2D* placeholder();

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
    Texture2D() = default;
    // The upload behind createWithImage: a new texture owned by the caller (count 1), or null.
    static Texture2D* newWithImage(const ImageData& image, const std::string& name);
    // Lets go of the placeholder; the next placeholder() makes a new one.
    static void dropPlaceholder();
    static RefPtr<Texture2D>& placeholderSlot();
    TextureId id_ = 0;
    Renderer* renderer_ = nullptr;  // the renderer holding id_, not owned
    int width_ = 0, height_ = 0;
    std::string name_;
    bool placeholder_ = false;
};

}  // namespace s2d
