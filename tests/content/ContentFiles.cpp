/*
 * Loads the name lists and the built resources for the content tests and reduces them to what a
 * test can compare. Names come through listFile and bytes through readResource; readSheet and
 * animationFiles build on these and hand the bytes to the engine's own readers. Problems inside a
 * sheet gather in its fault list so that a caller can report them together, while an animation
 * file that does not parse is left out of the map. Nothing is cached: each call reads the disk
 * again.
 */
#include "content/ContentFiles.h"

#include <fstream>
#include <sstream>

#include "scene2d/assets/PropertyList.h"
#include "scene2d/backend/sdl/SdlImageCodec.h"

namespace contenttest {

namespace {
std::string folderOf(const std::string& path) {
    // The slash stays on, so a file name can be appended directly: "a/b.plist" gives "a/", and a
    // bare name gives an empty string.
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

std::string resourcePath(const std::string& relative) {
    return std::string(VELK_RESOURCES_DIR) + "/" + relative;
}

std::string readResource(const std::string& relative, bool* ok) {
    std::ifstream in(resourcePath(relative), std::ios::binary);
    if (ok) *ok = static_cast<bool>(in);
    if (!in) return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> listFile(const std::string& name) {
    // The lists live in the source tree, not in the resources. A list that cannot be opened comes
    // back empty, so callers check its size.
    std::ifstream in(std::string(VELK_SOURCE_DIR) + "/content/" + name);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line);
    }
    return out;
}

bool readSheet(const std::string& plist, Sheet& out) {
    out = Sheet();
    out.plist = plist;
    s2d::PlistValue root;
    if (!s2d::PlistValue::parse(readResource(plist), root) || !root.isDict()) return false;
    const s2d::PlistValue* frames = root.get("frames");
    if (!frames || !frames->isDict()) return false;

    const s2d::PlistValue* meta = root.get("metadata");
    std::string texture = meta ? meta->getString("textureFileName") : std::string();
    if (texture.empty()) {
        out.faults.push_back("names no picture");
    } else {
        out.texture = folderOf(plist) + texture;
        bool read = false;
        std::string bytes = readResource(out.texture, &read);
        s2d::ImageData image;
        s2d::sdl::SdlImageCodec codec;
        if (!read || !codec.decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), image)) {
            out.faults.push_back("its picture " + out.texture + " is missing or does not decode");
        } else {
            out.textureWidth = image.width;
            out.textureHeight = image.height;
        }
    }
    for (const auto& member : frames->members()) {
        // Entered before the rectangle is checked, so a frame with a bad rectangle is reported as
        // bad and not again as absent.
        out.frames.insert(member.first);
        float x = 0, y = 0, w = 0, h = 0;
        std::string rect = member.second.getString("frame");
        if (!s2d::parsePlistRect(rect, x, y, w, h) || w <= 0 || h <= 0) {
            out.faults.push_back(member.first + ": bad frame rectangle '" + rect + "'");
            continue;
        }
        // A rotated frame lies on its side in the picture.
        if (member.second.getBool("rotated")) std::swap(w, h);
        // The size stays 0 when the picture is missing or did not decode; the check is then
        // skipped instead of faulting each frame.
        if (out.textureWidth > 0 &&
            (x < 0 || y < 0 || x + w > out.textureWidth || y + h > out.textureHeight))
            out.faults.push_back(member.first + ": frame " + rect + " lies outside the picture");
    }
    return true;
}

std::map<std::string, AnimationFile> animationFiles() {
    std::map<std::string, AnimationFile> out;
    for (const std::string& name : listFile("files.txt")) {
        if (!endsWith(name, ".ExportJson")) continue;
        AnimationFile file;
        file.path = name;
        if (!s2d::parseArmatureJson(readResource(name), file.data, nullptr)) continue;
        // An armature name found in two files keeps the later file in list order.
        for (const auto& armature : file.data.armatures) out[armature.name] = file;
    }
    return out;
}

}  // namespace contenttest
