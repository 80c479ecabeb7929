/*
 * Keeps sprite frames by name and fills the map from property-list sheets. Loading parses the
 * sheet, finds its picture, checks each entry against the picture's bounds and stores the good
 * ones. Two further maps, keyed by sheet name, record which frame names a sheet added and which
 * picture it used; the first also serves as the test for "already loaded". Removal by sheet clears
 * its entries in all three maps, while removal by name, texture or use touches only the frames.
 */
#include "scene2d/nodes/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"

namespace s2d {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();  // lives for the process
    return *cache;
}

// The map retains the frame and releases one it replaces. A frame carries a single name, so adding
// it under a second name changes what getName returns, though both keys still find it.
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

namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Stricter than its name: besides NaN and infinity it rejects magnitudes of a million or more.
bool finite(float v) {
    return std::isfinite(v) && std::fabs(v) < 1.0e6f;
}

// One frame entry of a sheet in either layout the exporters write: format 2
// (frame/offset/rotated/sourceSize) or format 3 (textureRect/spriteOffset/textureRotated/
// spriteSourceSize). False when the entry has no usable rectangle.
bool readFrameEntry(const PlistValue& entry, Rect& rect, bool& rotated, Vec2& offset,
                    Size& original) {
    if (!entry.isDict()) return false;
    // The layout is decided for each entry by the presence of textureRect, and every later key
    // follows that choice.
    const bool format3 = entry.get("textureRect") != nullptr;
    float x = 0, y = 0, w = 0, h = 0;
    if (!parsePlistRect(entry.getString(format3 ? "textureRect" : "frame"), x, y, w, h))
        return false;
    if (!finite(x) || !finite(y) || !finite(w) || !finite(h) || w <= 0 || h <= 0) return false;
    rect = Rect(x, y, w, h);
    rotated = entry.getBool(format3 ? "textureRotated" : "rotated");
    float ox = 0, oy = 0;
    // The offset is optional, so the parse result is not checked; values that are not finite
    // become a zero offset.
    parsePlistPoint(entry.getString(format3 ? "spriteOffset" : "offset"), ox, oy);
    offset = finite(ox) && finite(oy) ? Vec2(ox, oy) : Vec2();
    float sw = 0, sh = 0;
    parsePlistPoint(entry.getString(format3 ? "spriteSourceSize" : "sourceSize"), sw, sh);
    // Without a usable source size the frame counts as untrimmed: a source size of 0 x 40 with a
    // 30 x 20 rect gives 30 x 20.
    original = finite(sw) && finite(sh) && sw > 0 && sh > 0 ? Size(sw, sh) : Size(w, h);
    return true;
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

// XML property-list sheets: "frames" maps names to entries, "metadata" names the texture.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    // Only the sheet name is compared, so asking again with another textureFile keeps the picture
    // already loaded.
    if (isSheetLoaded(plist)) return true;
    std::string text;
    if (!FileUtils::instance().getStringFromFile(plist, text)) {
        logOnce("sheet-missing:" + plist, "sprite sheet '" + plist + "' cannot be read");
        return false;
    }
    PlistValue doc;
    std::string error;
    const PlistValue* frames = nullptr;
    if (PlistValue::parse(text, doc, &error) && doc.isDict()) frames = doc.get("frames");
    if (!frames || !frames->isDict()) {
        logOnce("sheet-bad:" + plist, "sprite sheet '" + plist + "' is not a sheet property list" +
                                          (error.empty() ? std::string() : ": " + error));
        // This return comes before the sheet is recorded in sheets_, so a later call tries to read
        // it again.
        return false;
    }

    std::string texturePath = textureFile;
    if (texturePath.empty()) {
        const PlistValue* meta = doc.get("metadata");
        std::string name = meta ? meta->getString("textureFileName") : std::string();
        if (name.empty() && meta) name = meta->getString("realTextureFileName");
        // A picture named in the metadata is looked up beside the sheet: "ui/a.plist" naming
        // "b.png" gives "ui/b.png". Without a name the extension is swapped, giving "ui/a.png".
        texturePath = name.empty() ? plist.substr(0, plist.find_last_of('.')) + ".png"
                                   : folderOf(plist) + name;
    }
    Texture2D* texture = TextureCache::instance().addImage(texturePath);
    if (!texture) {
        // The frames still exist, drawn as the visible placeholder: the game goes on.
        logOnce("sheet-texture:" + plist,
                "sprite sheet '" + plist + "': its picture '" + texturePath + "' is missing");
        texture = Texture2D::placeholder();
        if (!texture) return false;
    }

    // The wanted path is stored even when the placeholder stands in, so removeSheetsIf can match
    // the picture's name and let the sheet load anew.
    sheetTextures_[plist] = texturePath;
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    // Creating this list is what marks the sheet as loaded, even if every entry below is skipped.
    std::vector<std::string>& names = sheets_[plist];
    int skipped = 0;
    for (const auto& member : frames->members()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (member.first.empty() ||
            !readFrameEntry(member.second, rect, rotated, offset, original)) {
            ++skipped;
            continue;
        }
        // A rotated frame lies on its side in the picture.
        const float w = rotated ? rect.size.height : rect.size.width;
        const float h = rotated ? rect.size.width : rect.size.height;
        // With a 128 x 128 picture, a rotated 30 x 20 frame at (100, 0) covers 20 x 30 pixels and
        // ends at x = 120, so it fits; at x = 110 it would end at 130 and be skipped. The
        // placeholder's size says nothing about the sheet, so it is not checked.
        if (!texture->isPlaceholder() && (rect.origin.x < 0 || rect.origin.y < 0 ||
                                          rect.origin.x + w > texW || rect.origin.y + h > texH)) {
            ++skipped;
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        if (!frame) continue;
        addSpriteFrame(frame, member.first);
        // Keeps each name once in the sheet's list, which removeSpriteFramesFromFile walks later.
        if (std::find(names.begin(), names.end(), member.first) == names.end())
            names.push_back(member.first);
    }
    if (skipped > 0)
        logOnce("sheet-frames:" + plist, "sprite sheet '" + plist +
                                             "': " + std::to_string(skipped) +
                                             " frames without a rectangle inside the picture "
                                             "were left out");
    return true;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
    return sheets_.count(plist) != 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    // The names live inside the sheet's entry, so that entry may only be erased after this loop.
    // Sprites showing one of these frames hold their own reference and keep it.
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
    sheetTextures_.erase(plist);
}

void SpriteFrameCache::removeSheetsIf(const std::function<bool(const std::string& name)>& matches) {
    // Matches are collected first because removing a sheet erases from sheets_, which would
    // invalidate the iterator of the loop over it.
    std::vector<std::string> gone;
    for (const auto& sheet : sheets_) {
        auto t = sheetTextures_.find(sheet.first);
        if (matches(sheet.first) || (t != sheetTextures_.end() && matches(t->second)))
            gone.push_back(sheet.first);
    }
    for (const std::string& plist : gone) removeSpriteFramesFromFile(plist);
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
        // A count of one means the map's own reference is the last.
        if (it->second->getReferenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
    sheetTextures_.clear();
}

}  // namespace s2d
