#pragma once
// A sprite button made from picture files (through the texture cache; placeholders when
// missing).
#include <string>

#include "scene2d/nodes/MenuItemSprite.h"

namespace s2d {

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback);
    // `disabledFile` may be empty.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback);
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Callback callback);
    const char* className() const override { return "MenuItemImage"; }
};

}  // namespace s2d
