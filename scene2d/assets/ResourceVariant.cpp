/*
 * Switches the variant folder, then evicts from three caches the names either folder holds, so
 * that later loads read them afresh.
 */
#include "scene2d/assets/ResourceVariant.h"

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace s2d {

void setResourceVariant(const std::string& folder) {
    FileUtils& files = FileUtils::instance();
    const std::string old = files.variant();
    files.setVariant(folder);
    if (files.variant() == old) return;
    auto moved = [&files, &old](const std::string& name) {
        // The old folder counts too: what it supplied must go even when the new one has no copy.
        return files.hasVariantFile(name, old) || files.hasVariantFile(name, files.variant());
    };
    ArmatureDataManager::instance().removeFilesIf(moved);
    SpriteFrameCache::instance().removeSheetsIf(moved);
    TextureCache::instance().removeTexturesIf(moved);
}

}  // namespace s2d
