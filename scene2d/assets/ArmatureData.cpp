/*
 * Turns exported skeleton files into plain data and keeps them in a registry keyed by file path,
 * with two further maps from armature and animation names to the file that owns them. Loading
 * reads and parses the text, prefixes the sheet names with the file's folder, hands the sheets to
 * the sprite-frame cache and then registers the result. The asynchronous path does the same but
 * registers only after the last picture has come back. Lookups go from name to owner to file, so
 * the owner maps and the file map have to change together.
 */
#include "scene2d/assets/ArmatureData.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace s2d {

using nlohmann::json;

// A linear search that returns the first match when names repeat. The pointer goes into the vector
// and dies with it or when it reallocates.
const ArmatureMovementBoneData* ArmatureMovementData::bone(const std::string& n) const {
    for (const auto& b : bones)
        if (b.name == n) return &b;
    return nullptr;
}

const ArmatureMovementData* ArmatureAnimationData::movement(const std::string& n) const {
    for (const auto& m : movements)
        if (m.name == n) return &m;
    return nullptr;
}

namespace {
// A missing key and a value of the wrong type both give the fallback. Checking the type first
// matters because the library's get throws on a mismatch.
float num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    return it->get<float>();
}
int inum(const json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double d = it->get<double>();
    // The value is read as a double and bounded before the cast, since converting an out-of-range
    // double to int is undefined. So 2.9 becomes 2, while 3e9 gives the fallback.
    if (d > 1e9 || d < -1e9) return fallback;
    return static_cast<int>(d);
}
std::string str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Accepts a JSON boolean or a number, where 0 is false and anything else true. A string such as
// "true" is neither and gives the fallback.
bool flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    return fallback;
}
const json& arr(const json& j, const char* key) {
    // The result is a reference, so the empty array has to outlive the call. Being static, it lets
    // callers loop over a missing or mistyped key as over an empty list.
    static const json empty = json::array();
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : empty;
}

// The export keeps skews as written; the y skew turns the other way round.
void readTransform(const json& j, float& x, float& y, float& sx, float& sy, float& kx, float& ky) {
    x = num(j, "x", 0);
    y = num(j, "y", 0);
    // Scales default to 1 and the rest to 0, so an entry without transform keys is the identity.
    sx = num(j, "cX", 1);
    sy = num(j, "cY", 1);
    kx = num(j, "kX", 0);
    // The negation is done here for bones and key frames alike, so both use one sign convention: a
    // "kY" of 0.5 is stored as -0.5.
    ky = -num(j, "kY", 0);
}
}  // namespace

// Walks the document's top-level arrays and skips entries that aren't objects instead of failing
// on them. Only unparsable text, a root that isn't an object, or a result without armatures gives
// false. In the last case `out` still holds the animations and sheets that were read, so callers
// must go by the return value.
bool parseArmatureJson(const std::string& text, ArmatureFileData& out, std::string* error) {
    out = ArmatureFileData();
    // The last argument turns exceptions off; a syntax error then yields a discarded value, tested
    // next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not JSON";
        return false;
    }
    for (const json& a : arr(doc, "armature_data")) {
        if (!a.is_object()) continue;
        ArmatureData ad;
        ad.name = str(a, "name");
        for (const json& b : arr(a, "bone_data")) {
            if (!b.is_object()) continue;
            ArmatureBoneData bd;
            bd.name = str(b, "name");
            bd.parent = str(b, "parent");
            readTransform(b, bd.x, bd.y, bd.scaleX, bd.scaleY, bd.skewX, bd.skewY);
            bd.z = inum(b, "z", 0);
            for (const json& d : arr(b, "display_data"))
                if (d.is_object()) bd.displays.push_back(str(d, "name"));
            ad.bones.push_back(std::move(bd));
        }
        out.armatures.push_back(std::move(ad));
    }
    for (const json& a : arr(doc, "animation_data")) {
        if (!a.is_object()) continue;
        ArmatureAnimationData an;
        an.name = str(a, "name");
        for (const json& m : arr(a, "mov_data")) {
            if (!m.is_object()) continue;
            ArmatureMovementData md;
            md.name = str(m, "name");
            // A movement lasts at least one frame: a "dr" of 0 or less is stored as 1.
            md.duration = std::max(1, inum(m, "dr", 1));
            md.loop = flag(m, "lp", true);
            md.speed = num(m, "sc", 1);
            // Written as a negated comparison so that NaN is replaced as well as zero and negative
            // speeds.
            if (!(md.speed > 0)) md.speed = 1;
            for (const json& mb : arr(m, "mov_bone_data")) {
                if (!mb.is_object()) continue;
                ArmatureMovementBoneData bone;
                bone.name = str(mb, "name");
                for (const json& f : arr(mb, "frame_data")) {
                    if (!f.is_object()) continue;
                    ArmatureFrameData fd;
                    fd.frameIndex = inum(f, "fi", 0);
                    fd.displayIndex = inum(f, "dI", 0);
                    readTransform(f, fd.x, fd.y, fd.scaleX, fd.scaleY, fd.skewX, fd.skewY);
                    fd.z = inum(f, "z", 0);
                    fd.tween = flag(f, "tweenFrame", true);
                    auto c = f.find("color");
                    // Only the "a" member of the colour is used; without it the key is fully
                    // opaque at 255.
                    if (c != f.end() && c->is_object()) fd.alpha = num(*c, "a", 255);
                    bone.frames.push_back(fd);
                }
                // Puts the keys in the frame order that the header promises. The sort is stable,
                // so keys sharing a frame index stay in file order.
                std::stable_sort(bone.frames.begin(), bone.frames.end(),
                                 [](const ArmatureFrameData& l, const ArmatureFrameData& r) {
                                     return l.frameIndex < r.frameIndex;
                                 });
                md.bones.push_back(std::move(bone));
            }
            an.movements.push_back(std::move(md));
        }
        out.animations.push_back(std::move(an));
    }
    for (const json& s : arr(doc, "config_file_path"))
        if (s.is_string()) out.sheets.push_back(s.get<std::string>());
    if (out.armatures.empty()) {
        if (error) *error = "no armature in the file";
        return false;
    }
    return true;
}

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager m;
    return m;
}

namespace {
std::string folderOf(const std::string& path) {
    // Keeps the trailing slash, so a name can be appended directly: "fx/hero.ExportJson" gives
    // "fx/", and a path without a slash gives an empty string.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The picture a sheet names in its metadata, else the sheet's name with ".png".
std::string sheetTexture(const std::string& plist) {
    std::string text;
    // Used whenever the sheet can't be read, can't be parsed or names no picture: "fx/hero.plist"
    // gives "fx/hero.png".
    std::string fallback = plist.substr(0, plist.find_last_of('.')) + ".png";
    if (!FileUtils::instance().getStringFromFile(plist, text)) return fallback;
    PlistValue doc;
    if (!PlistValue::parse(text, doc)) return fallback;
    const PlistValue* meta = doc.get("metadata");
    std::string name = meta ? meta->getString("textureFileName") : "";
    if (name.empty()) name = meta ? meta->getString("realTextureFileName") : "";
    // The metadata name is taken relative to the sheet's own folder, so "hero_0.png" named in
    // "fx/hero.plist" becomes "fx/hero_0.png".
    return name.empty() ? fallback : folderOf(plist) + name;
}
}  // namespace

bool ArmatureDataManager::readFile(const std::string& exportJson, ArmatureFileData& out) {
    std::string text, error;
    if (!FileUtils::instance().getStringFromFile(exportJson, text)) {
        // Both failures below use the same log key, which is made from the path alone.
        logOnce("armature:" + exportJson, "animation file " + exportJson + " cannot be read");
        return false;
    }
    if (!parseArmatureJson(text, out, &error)) {
        logOnce("armature:" + exportJson, "animation file " + exportJson + ": " + error);
        return false;
    }
    const std::string folder = folderOf(exportJson);
    // From here on the sheet names include the folder. Loading, removal and the matching in
    // removeFilesIf all rely on this same spelling.
    for (std::string& s : out.sheets) s = folder + s;
    return true;
}

// When two files define the same name, the one registered last owns it. The names must be copied
// before the last line, which moves the data away. Replacing an entry drops only the manager's
// reference, so holders of the old shared data keep it.
void ArmatureDataManager::registerFile(const std::string& exportJson, ArmatureFileData data) {
    for (const auto& a : data.armatures) armatureOwner_[a.name] = exportJson;
    for (const auto& a : data.animations) animationOwner_[a.name] = exportJson;
    files_[exportJson] = std::make_shared<const ArmatureFileData>(std::move(data));
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& exportJson) {
    // A registered file is neither read nor parsed again; it has to be removed first to pick up
    // changes.
    if (isFileLoaded(exportJson)) return true;
    ArmatureFileData data;
    if (!readFile(exportJson, data)) return false;
    for (const std::string& sheet : data.sheets)
        SpriteFrameCache::instance().addSpriteFramesWithFile(sheet, sheetTexture(sheet));
    registerFile(exportJson, std::move(data));
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& image, const std::string& plist,
                                              const std::string& exportJson) {
    // This runs even if the export file is already registered, and its outcome doesn't affect the
    // result.
    SpriteFrameCache::instance().addSpriteFramesWithFile(plist, image);
    return addArmatureFileInfo(exportJson);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& exportJson,
                                                   std::function<void(bool)> done) {
    // Shared because the picture callbacks outlive this call and all need the same parsed data.
    auto data = std::make_shared<ArmatureFileData>();
    if (!readFile(exportJson, *data)) {
        // Queued instead of called here, so `done` doesn't run before the request has returned to
        // its caller.
        pending_.push_back([done] {
            if (done) done(false);
        });
        return;
    }
    if (data->sheets.empty()) {
        registerFile(exportJson, *data);
        pending_.push_back([done] {
            if (done) done(true);
        });
        return;
    }
    // One picture per sheet; the frames are added as each picture arrives, and the file is
    // registered (and `done` called) with the last one.
    auto remaining = std::make_shared<size_t>(data->sheets.size());
    for (const std::string& sheet : data->sheets) {
        const std::string texture = sheetTexture(sheet);
        TextureCache::instance().addImageAsync(
            texture, [this, sheet, texture, exportJson, data, remaining, done](Texture2D*) {
                SpriteFrameCache::instance().addSpriteFramesWithFile(sheet, texture);
                if (--*remaining == 0) {
                    // Another request may have registered the file while the pictures were
                    // loading; its data is then kept.
                    if (!isFileLoaded(exportJson)) registerFile(exportJson, *data);
                    if (done) done(true);
                }
            });
    }
}

void ArmatureDataManager::processPendingCompletions() {
    if (pending_.empty()) return;
    std::vector<std::function<void()>> due;
    // The list is emptied before anything runs. A completion may start another load that adds to
    // pending_, which would otherwise invalidate the loop; what it adds waits for the next call.
    due.swap(pending_);
    for (auto& f : due) f();
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& exportJson) {
    auto it = files_.find(exportJson);
    if (it == files_.end()) return;
    for (const auto& a : it->second->armatures)
        if (armatureOwner_[a.name] == exportJson) armatureOwner_.erase(a.name);
    for (const auto& a : it->second->animations)
        if (animationOwner_[a.name] == exportJson) animationOwner_.erase(a.name);
    for (const std::string& sheet : it->second->sheets)
        SpriteFrameCache::instance().removeSpriteFramesFromFile(sheet);
    // Erased last, because the loops above read the lists held by this entry.
    files_.erase(it);
}

void ArmatureDataManager::removeAll() {
    // The names are copied first because each removal erases from files_, which would break a loop
    // running over it.
    std::vector<std::string> names;
    for (const auto& kv : files_) names.push_back(kv.first);
    for (const auto& n : names) removeArmatureFileInfo(n);
}

void ArmatureDataManager::removeFilesIf(
    const std::function<bool(const std::string& name)>& matches) {
    // Matches are collected before removal for the same reason as in removeAll. Once a name has
    // matched, the remaining sheets are no longer passed to the predicate.
    std::vector<std::string> gone;
    for (const auto& kv : files_) {
        bool match = matches(kv.first);
        for (const std::string& sheet : kv.second->sheets) match = match || matches(sheet);
        if (match) gone.push_back(kv.first);
    }
    for (const auto& n : gone) removeArmatureFileInfo(n);
}

bool ArmatureDataManager::isFileLoaded(const std::string& exportJson) const {
    return files_.count(exportJson) != 0;
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto o = armatureOwner_.find(name);
    if (o == armatureOwner_.end()) return nullptr;
    // at() throws when the owner isn't in files_, so an owner entry must not outlive its file.
    for (const auto& a : files_.at(o->second)->armatures)
        if (a.name == name) return &a;
    return nullptr;
}

const ArmatureAnimationData* ArmatureDataManager::getAnimationData(const std::string& name) const {
    auto o = animationOwner_.find(name);
    if (o == animationOwner_.end()) return nullptr;
    for (const auto& a : files_.at(o->second)->animations)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace s2d

namespace s2d {

std::shared_ptr<const ArmatureFileData> ArmatureDataManager::fileForArmature(
    const std::string& name) const {
    auto o = armatureOwner_.find(name);
    if (o == armatureOwner_.end()) return nullptr;
    // Returns a copy of the shared pointer, which is what keeps the data alive after the file is
    // removed here.
    return files_.at(o->second);
}

}  // namespace s2d
