#pragma once
// A sprite sheet: named frames packed onto one PNG by a shelf packer, described by an XML
// property list (format 2: frames dict with frame/offset/rotated/sourceColorRect/sourceSize,
// metadata with format, textureFileName, size).
#include <string>
#include <vector>

#include "Raster.h"

namespace artgen {

class SpriteSheet {
public:
    // Takes ownership of `surface`; frame names must be unique within the sheet.
    void add(const std::string& name, Surface surface);
    bool empty() const { return frames_.empty(); }
    // Packs and writes `plistPath` and the PNG beside it named `textureFileName`.
    bool write(const std::string& plistPath, const std::string& textureFileName,
               std::string& error);

private:
    struct Frame {
        std::string name;
        Surface surface;
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<Frame> frames_;
};

// Escapes text for XML character data.
std::string xmlEscape(const std::string& s);

}  // namespace artgen
