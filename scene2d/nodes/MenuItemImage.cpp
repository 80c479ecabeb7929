/*
 * Turns up to three picture file names into sprites and hands them to MenuItemSprite, which holds
 * the images and switches between them from there on.
 */
#include "scene2d/nodes/MenuItemImage.h"

#include "scene2d/nodes/Sprite.h"

namespace s2d {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* m = new (std::nothrow) MenuItemImage();
    if (m && m->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback))) {
        m->autorelease();
        return m;
    }
    // Also reached with null when the allocation failed, which delete accepts.
    delete m;
    return nullptr;
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Callback callback) {
    Node* normal = Sprite::create(normalFile);
    // An empty selected or disabled name makes no sprite: the null slot tells MenuItemSprite to
    // show the normal image in that state.
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return initWithImages(normal, selected, disabled, std::move(callback));
}

}  // namespace s2d
