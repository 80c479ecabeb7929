#pragma once
// A language's words for the art: content/lang/<code>.po, a gettext file whose msgids are the
// Chinese words of content/pictures.txt and content/anim/*.txt (written there as _(word)) and
// whose msgstrs are the words drawn into that language's pictures. The entry of context
// "font" translates the art's font family (the value of `set font=...`).
#include <set>
#include <string>

#include "scene2d/services/Catalogue.h"

namespace artgen {

class Words {
public:
    // Reads `path`; its language code is the file's name without ".po". False with `error`.
    bool load(const std::string& path, std::string& error);
    const std::string& code() const { return code_; }
    // The word in this language; a word without a translation stays as it is and is noted.
    std::string word(const std::string& original);
    // The font family for the source's `family`, else `family` itself.
    std::string font(const std::string& family) const;
    // The words asked for that have no translation, sorted.
    const std::set<std::string>& missing() const { return missing_; }

private:
    std::string code_;
    s2d::Catalogue catalogue_;
    std::set<std::string> missing_;
};

// A word marked for translation in a parameter: "_(确定)" gives true and "确定".
bool markedWord(const std::string& value, std::string& word);

}  // namespace artgen
