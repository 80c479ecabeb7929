#pragma once
// Sprite frames by name ("plane_0.png"), shared by the whole game. Frames are retained
// until removed. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene2d/core/Ref.h"
#include "scene2d/nodes/SpriteFrame.h"

namespace s2d {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds (or replaces) `frame` under `name`; the frame's name is set to `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    std::size_t size() const { return frames_.size(); }

    // Loads every frame of an XML property-list sheet; the texture is the file named in the
    // sheet's metadata, else the sheet name with ".png". Returns false when the sheet cannot
    // be read (logged once). Sheets already loaded are not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSheetLoaded(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames a sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Removes the frames of every sheet whose name, or whose picture's name, `matches`; the
    // sheets load anew when next asked for.
    void removeSheetsIf(const std::function<bool(const std::string& name)>& matches);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Removes frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> sheets_;  // sheet -> frame names
    std::map<std::string, std::string> sheetTextures_;        // sheet -> picture name
};

}  // namespace s2d
