#pragma once
// Builds skeletal animations (the JSON export with its sprite sheet) from content/anim/*.txt:
//   armature NAME OUT.ExportJson SHEETBASE   starts one; its sheet is SHEETBASE.plist/.png
//                                            beside the ExportJson
//   part PART W H TEMPLATE key=value ...     a picture, frame "NAME_PART.png" of the sheet
//   bone BONE PARENT|- PART[,PART...] [x= y= sx= sy= r= a= d=]   bones in drawing order
//   move NAME DURATION loop|once             a movement, DURATION in frames of 1/60 s
//   key BONE FRAME [x= y= sx= sy= r= a= d=]  a key frame; unset values carry over
//   end                                      writes the files
// x, y in points (y up) relative to the parent bone; sx, sy scale; r degrees counter-clockwise;
// a opacity 0..255; d the display index into the bone's parts, -1 hides the bone.
#include <string>

#include "PictureBuilder.h"

namespace artgen {

class ArmatureBuilder {
public:
    ArmatureBuilder(std::string contentDir, std::string outDir, PictureBuilder& pictures)
        : contentDir_(std::move(contentDir)), outDir_(std::move(outDir)), pictures_(pictures) {}
    bool run(const std::string& relPath, std::string& error);
    int written() const { return written_; }

private:
    std::string contentDir_;
    std::string outDir_;
    PictureBuilder& pictures_;
    int written_ = 0;
};

}  // namespace artgen
