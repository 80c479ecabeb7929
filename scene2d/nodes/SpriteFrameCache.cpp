#include "scene2d/nodes/SpriteFrameCache.h"

#include <algorithm>
#include <cstdlib>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/assets/TextureCache.h"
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
// XML property-list sheets (the texture packer's format 2): a "frames" dictionary of
// frame / offset / rotated / sourceSize strings and "metadata" / "textureFileName", the
// picture beside the sheet. A sheet that cannot be read fails softly (logged once) and its
// sprites fall back to the placeholder.
namespace {

// The numbers of "{{x,y},{w,h}}" or "{x,y}" in order; false when there are not `count`.
bool parseNumbers(const std::string& text, float* out, int count) {
    int n = 0;
    const char* p = text.c_str();
    while (*p && n < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            out[n++] = std::strtof(p, &end);
            if (end == p) return false;
            p = end;
        } else {
            ++p;
        }
    }
    return n == count;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    if (isSheetLoaded(plist)) return true;
    std::string text;
    PlistValue root;
    std::string why;
    if (!FileUtils::instance().getStringFromFile(plist, text)) {
        why = "file not found";
    } else if (!PlistValue::parse(text, root, &why)) {
        why = "not a property list: " + why;
    }
    const PlistValue* frames = why.empty() ? root.get("frames") : nullptr;
    if (why.empty() && (!frames || !frames->isDict())) why = "no frames dictionary";
    if (!why.empty()) {
        logOnce("sheet-reader:" + plist, "sprite sheet '" + plist + "' not loaded: " + why);
        return false;
    }
    std::string picture = textureFile;
    if (picture.empty()) {
        const PlistValue* meta = root.get("metadata");
        const std::string name = meta ? meta->getString("textureFileName") : std::string();
        if (!name.empty()) {
            picture = folderOf(plist) + name;
        } else {
            const std::size_t dot = plist.rfind('.');
            picture = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
        }
    }
    Texture2D* texture = TextureCache::instance().addImageOrPlaceholder(picture);
    std::vector<std::string>& names = sheets_[plist];
    for (const auto& [name, entry] : frames->members()) {
        float r[4], o[2] = {0, 0}, s[2];
        if (!entry.isDict() || !parseNumbers(entry.getString("frame"), r, 4)) continue;
        parseNumbers(entry.getString("offset"), o, 2);
        if (!parseNumbers(entry.getString("sourceSize"), s, 2)) {
            s[0] = r[2];
            s[1] = r[3];
        }
        SpriteFrame* frame =
            SpriteFrame::create(texture, Rect(r[0], r[1], r[2], r[3]), entry.getBool("rotated"),
                                Vec2(o[0], o[1]), Size(s[0], s[1]));
        if (!frame) continue;
        addSpriteFrame(frame, name);
        names.push_back(name);
    }
    return true;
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
