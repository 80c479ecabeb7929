// A sprite sheet (XML property list) into the sprite-frame cache, and sprites made from its
// frames. The sheet's picture decodes when its file starts with "img".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static bool pictures = false;
    // The pictures never change and nothing here clears the folder, so writing them once serves
    // every later input.
    if (!pictures) {
        // Three bytes without a terminator: just the prefix that the fuzz codec accepts.
        const uint8_t img[] = {'i', 'm', 'g'};
        for (const char* name : {"ui/sheet.png", "ui/ui_game.png", "ui/atlas.png"})
            fuzz::writeFile(name, img, sizeof img);
        pictures = true;
    }
    fuzz::writeFile("ui/sheet.plist", data, size);
    s2d::SpriteFrameCache& cache = s2d::SpriteFrameCache::instance();
    if (cache.addSpriteFramesWithFile("ui/sheet.plist")) {
        s2d::PlistValue doc;
        // The sheet is parsed a second time to learn its frame names, so that sprites are
        // requested by the names the input itself declares. Without a "frames" entry no sprite is
        // made.
        s2d::PlistValue::parse(std::string(reinterpret_cast<const char*>(data), size), doc);
        if (const s2d::PlistValue* frames = doc.get("frames"))
            for (const auto& m : frames->members())
                if (s2d::Sprite* s = s2d::Sprite::createWithSpriteFrameName(m.first))
                    s->setFlipX(true);
    }
    // Removal by file runs first, while the cache may still hold the sheet's frames; the full
    // clearing after it would leave nothing to remove.
    cache.removeSpriteFramesFromFile("ui/sheet.plist");
    cache.removeSpriteFrames();
    s2d::TextureCache::instance().removeAllTextures();
    fuzz::endInput();
    return 0;
}
