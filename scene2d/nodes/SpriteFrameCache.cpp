#include "scene2d/nodes/SpriteFrameCache.h"

#include <algorithm>

#include "scene2d/core/Log.h"

namespace s2d {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();  // lives for the process
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        assertLog(false, "addSpriteFrame needs a frame and a name");
        return;
    }
    frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0;
}

// ---------------------------------------------------------------------------------------
// XML property-list sheets: NOT LOADED YET. The content pipeline adds the reader here
// (frames dictionary: frame/offset/rotated/sourceSize; metadata textureFileName); until then
// every sheet fails softly (logged once) and sprites fall back to the placeholder.
// ---------------------------------------------------------------------------------------
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string&) {
    if (isSheetLoaded(plist)) return true;
    logOnce("sheet-reader:" + plist,
            "sprite sheet '" + plist + "' not loaded: the property-list reader is not built yet");
    return false;
}
// ---------------------------------------------------------------------------------------

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
    return sheets_.count(plist) != 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getTexture() == texture)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace s2d
