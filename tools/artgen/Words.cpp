/*
 * Answers lookups of words and font families from one language's catalogue, which load() must fill
 * first. Words without an entry come back unchanged and are collected, so the caller can report
 * them after building.
 */
#include "Words.h"

#include "Params.h"

namespace artgen {

bool Words::load(const std::string& path, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    std::string why;
    if (!catalogue_.loadPo(text, &why)) {
        error = path + ": " + why;
        return false;
    }
    const size_t slash = path.find_last_of('/');
    code_ = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "lang/de.po" gives "de"; a file named just ".po" keeps its name rather than leaving an empty
    // code.
    if (code_.size() > 3 && code_.compare(code_.size() - 3, 3, ".po") == 0)
        code_.resize(code_.size() - 3);
    return true;
}

std::string Words::word(const std::string& original) {
    if (const std::string* t = catalogue_.find(original)) return *t;
    missing_.insert(original);
    return original;
}

std::string Words::font(const std::string& family) const {
    return catalogue_.translate(family, "font");
}

bool markedWord(const std::string& value, std::string& word) {
    // The three marking characters alone, "_()", pass and give an empty word.
    if (value.size() < 3 || value.compare(0, 2, "_(") != 0 || value.back() != ')') return false;
    word = value.substr(2, value.size() - 3);
    return true;
}

}  // namespace artgen
