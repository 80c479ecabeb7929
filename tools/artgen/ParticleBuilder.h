#pragma once
// Builds particle-system property lists from content/particle/*.txt:
//   particle OUT.plist                          starts one
//   texture NAME.png W H TEMPLATE key=value ... its particle picture, written beside the plist
//   p KEY VALUE                                 one property (number or text)
//   end                                         writes the plist
#include <string>

#include "PictureBuilder.h"

namespace artgen {

class ParticleBuilder {
public:
    ParticleBuilder(std::string contentDir, std::string outDir, PictureBuilder& pictures)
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
