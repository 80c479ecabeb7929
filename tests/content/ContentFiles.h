#pragma once
// Helpers of the content tests: the name lists in content/, the built resource folder, and
// the sprite sheets and animation files found in it. Everything reads files under
// VELK_RESOURCES_DIR, which the build fills.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scene2d/assets/ArmatureData.h"

namespace contenttest {

// `VELK_RESOURCES_DIR/relative`.
std::string resourcePath(const std::string& relative);
// The whole file, or empty when it cannot be read (`ok` says which).
std::string readResource(const std::string& relative, bool* ok = nullptr);
// Lines of content/NAME (files.txt, frames.txt): blank lines and '#' comments skipped.
std::vector<std::string> listFile(const std::string& name);

// A sprite sheet: the frames it defines and the picture it names, relative to the resources.
struct Sheet {
    std::string plist;
    std::string texture;
    int textureWidth = 0, textureHeight = 0;  // from the decoded picture
    std::set<std::string> frames;
    std::vector<std::string> faults;  // frames outside the picture, a missing picture, ...
};
// Reads and checks one sheet; false when the file is not a property list with "frames".
bool readSheet(const std::string& plist, Sheet& out);

// The skeletal animation files named in files.txt, by armature name, parsed.
struct AnimationFile {
    std::string path;
    s2d::ArmatureFileData data;
};
std::map<std::string, AnimationFile> animationFiles();

}  // namespace contenttest
