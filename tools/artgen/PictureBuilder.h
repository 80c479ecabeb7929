#pragma once
// Builds the pictures and sprite sheets listed in content/pictures.txt:
//   picture OUT W H TEMPLATE key=value ...       one picture file (.png, .jpg or .dp = PNG)
//   sheet OUT.plist                               starts a sheet (PNG of the same base name)
//   frame NAME W H TEMPLATE key=value ...         a frame of the open sheet
//   button BASE W H TEMPLATE key=value ...        frames BASE_n.png (state=0), BASE_s.png (state=1)
//   series FORMAT FROM TO W H TEMPLATE key=...    frames FORMAT % i for i = FROM..TO (params i, n)
//   end                                           writes the open sheet
// Templates are SVG files under content/ expanded with W, H, the globals and the parameters.
//
// A parameter written _(word) is a word drawn into the picture: the word itself, or, for a
// language's build (setWords), its translation, the font parameter turned into that
// language's font too. A language's build writes only the pictures, and the whole sheets,
// that carry a word; the others are the same in every language.
#include <map>
#include <string>
#include <vector>

#include "Params.h"
#include "Raster.h"
#include "Words.h"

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
    // Builds `words`'s language from now on (not owned; null: the source language).
    void setWords(Words* words) { words_ = words; }
    Words* words() const { return words_; }
    // True when a key=value word from `first` on carries a marked word.
    static bool carriesWord(const std::vector<std::string>& words, size_t first);

private:
    Words* words_ = nullptr;
    std::string contentDir_;
    std::string outDir_;
    std::map<std::string, std::string> templates_;
    int written_ = 0;
};

}  // namespace artgen
