// A skeletal animation file (".ExportJson"): parsed, registered, every armature created and
// every movement played for a few steps, then the file dropped again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/SpriteFrameCache.h"

// Text that does not parse ends the run before any file is written. Otherwise each armature named
// in the parsed copy is created through the manager, which reads the same bytes from the file. The
// clean-up at the end runs even when registration fails, so that no input leaves data behind for
// the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    s2d::ArmatureFileData parsed;
    if (!s2d::parseArmatureJson(text, parsed, nullptr)) {
        fuzz::endInput();
        return 0;
    }
    fuzz::writeFile("anim/a.ExportJson", data, size);
    s2d::ArmatureDataManager& manager = s2d::ArmatureDataManager::instance();
    if (manager.addArmatureFileInfo("anim/a.ExportJson")) {
        for (const auto& a : parsed.armatures) {
            s2d::Armature* node = s2d::Armature::create(a.name);
            if (!node) continue;
            // Held across the playback and given back by release() after onExit().
            node->retain();
            node->onEnter();
            const int count = node->getAnimation()->getMovementCount();
            // Runs one index past each end on purpose: with 3 movements it plays -1, 0, 1, 2 and
            // 3. The cap of 8 bounds the time spent on files with many movements.
            for (int m = -1; m <= count && m < 8; ++m) {
                node->getAnimation()->playByIndex(m);
                for (int step = 0; step < 5; ++step) node->update(1.0f / 60.0f);
            }
            // Names come from every animation in the file, so an armature is also asked for
            // movements that may not be its own.
            for (const auto& anim : parsed.animations)
                for (const auto& mv : anim.movements) {
                    node->getAnimation()->play(mv.name, -1, -1, 1);
                    node->update(0.5f);
                }
            node->onExit();
            node->release();
        }
    }
    manager.removeArmatureFileInfo("anim/a.ExportJson");
    manager.removeAll();
    s2d::SpriteFrameCache::instance().removeSpriteFrames();
    s2d::TextureCache::instance().removeAllTextures();
    fuzz::endInput();
    return 0;
}
