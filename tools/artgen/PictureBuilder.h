#pragma once
// Builds the pictures and sprite sheets listed in content/pictures.txt:
//   picture OUT W H TEMPLATE key=value ...       one picture file (.png, .jpg or .dp = PNG)
//   sheet OUT.plist                               starts a sheet (PNG of the same base name)
//   frame NAME W H TEMPLATE key=value ...         a frame of the open sheet
//   button BASE W H TEMPLATE key=value ...        frames BASE_n.png (state=0), BASE_s.png (state=1)
//   series FORMAT FROM TO W H TEMPLATE key=...    frames FORMAT % i for i = FROM..TO (params i, n)
//   end                                           writes the open sheet
// Templates are SVG files under content/ expanded with W, H, the globals and the parameters.
#include <map>
#include <string>

#include "Params.h"
#include "Raster.h"

namespace artgen {

class PictureBuilder {
public:
    PictureBuilder(std::string contentDir, std::string outDir)
        : contentDir_(std::move(contentDir)), outDir_(std::move(outDir)) {}
    // Runs one command file; false with `error` set at the first failure.
    bool run(const std::string& relPath, std::string& error);
    // Renders template `tmpl` at w x h with `params`; null with `error` set.
    Surface render(const std::string& tmpl, int w, int h, Params params, std::string& error);
    int written() const { return written_; }

private:
    std::string contentDir_;
    std::string outDir_;
    std::map<std::string, std::string> templates_;
    int written_ = 0;
};

}  // namespace artgen
