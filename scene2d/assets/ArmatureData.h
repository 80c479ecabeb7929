#pragma once
// Skeletal animation data from the JSON export format (".ExportJson"): armatures made of
// bones, each bone showing one of its display frames (sprite-sheet frames), and movements
// that key each bone's position, scale, skew (radians, clockwise as the export writes it),
// opacity, display index and z over frames of 1/60 s.
//
// The data manager registers a file synchronously or asynchronously (its sheets' pictures
// through the texture cache, completions on the main thread), and can drop a file's data.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace s2d {

struct ArmatureFrameData {
    int frameIndex = 0;    // "fi"
    int displayIndex = 0;  // "dI"; -1 hides the bone
    float x = 0, y = 0, scaleX = 1, scaleY = 1, skewX = 0, skewY = 0;
    int z = 0;
    float alpha = 255;
    bool tween = true;  // interpolate towards the next key frame
};

struct ArmatureMovementBoneData {
    std::string name;
    std::vector<ArmatureFrameData> frames;  // by frameIndex
};

struct ArmatureMovementData {
    std::string name;
    int duration = 1;  // "dr", frames
    bool loop = true;  // "lp"
    float speed = 1;   // "sc"
    std::vector<ArmatureMovementBoneData> bones;
    const ArmatureMovementBoneData* bone(const std::string& name) const;
};

struct ArmatureAnimationData {
    std::string name;
    std::vector<ArmatureMovementData> movements;
    const ArmatureMovementData* movement(const std::string& name) const;
};

struct ArmatureBoneData {
    std::string name, parent;
    std::vector<std::string> displays;  // sprite-frame names
    float x = 0, y = 0, scaleX = 1, scaleY = 1, skewX = 0, skewY = 0;
    int z = 0;
};

struct ArmatureData {
    std::string name;
    std::vector<ArmatureBoneData> bones;  // in drawing order
};

// Everything one export file holds.
struct ArmatureFileData {
    std::vector<ArmatureData> armatures;
    std::vector<ArmatureAnimationData> animations;
    std::vector<std::string> sheets;  // property-list sheets, relative to the file's folder
};

// Parses the text of an export file. False (with a message) when it is not one.
bool parseArmatureJson(const std::string& text, ArmatureFileData& out, std::string* error);

class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();

    // Reads the file, its sheets and their pictures now. False when the file cannot be read
    // (logged once); sheets that are missing only leave their frames missing.
    bool addArmatureFileInfo(const std::string& exportJson);
    // The same with the picture and sheet named explicitly (they are loaded first).
    bool addArmatureFileInfo(const std::string& image, const std::string& plist,
                             const std::string& exportJson);
    // Loads the pictures in the background; `done(ok)` runs on the main thread in a later
    // step, exactly once per request, also when the file cannot be read (ok false).
    void addArmatureFileInfoAsync(const std::string& exportJson, std::function<void(bool)> done);
    // Forgets the armatures and animations a file added (its sprite frames too).
    void removeArmatureFileInfo(const std::string& exportJson);
    void removeAll();
    // Forgets every file whose name, or one of whose sheets' names, `matches`.
    void removeFilesIf(const std::function<bool(const std::string& name)>& matches);
    bool isFileLoaded(const std::string& exportJson) const;

    // Transient pointers: valid until the file is removed.
    const ArmatureData* getArmatureData(const std::string& name) const;
    const ArmatureAnimationData* getAnimationData(const std::string& name) const;
    // The whole file that defines armature `name`, shared: a live armature node keeps its
    // data even after the cache dropped the file. Null when unknown.
    std::shared_ptr<const ArmatureFileData> fileForArmature(const std::string& name) const;

    // Called by the director once per step (main thread): runs due completions of files
    // that could not be read.
    void processPendingCompletions();

private:
    ArmatureDataManager() = default;
    bool readFile(const std::string& exportJson, ArmatureFileData& out);
    void registerFile(const std::string& exportJson, ArmatureFileData data);

    std::map<std::string, std::shared_ptr<const ArmatureFileData>> files_;
    std::map<std::string, std::string> armatureOwner_;  // armature name -> file
    std::map<std::string, std::string> animationOwner_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace s2d
