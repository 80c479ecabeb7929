#pragma once
// A translation catalogue read from a gettext ".po" file: the texts a translator writes with
// the ordinary tools (msgfmt, msgmerge, Poedit), looked up by their original text.
//
// What gettext itself uses is what is used here: an entry marked fuzzy, an empty
// translation, an obsolete entry ("#~") and the header (the entry of the empty original)
// translate nothing. An entry's context (msgctxt) is part of its key. Plural forms are read
// and their first form serves as the translation. Main thread only.
#include <map>
#include <string>
#include <vector>

namespace s2d {

class Catalogue {
public:
    // One entry of the file, translated or not (tests, checks of the texts).
    struct Entry {
        std::string context;
        std::string original;
        std::string translation;  // empty: untranslated
        bool fuzzy = false;
        int line = 0;  // where its msgid stands
    };

    // Reads the text of a .po file, replacing what was loaded. False, with the line and the
    // reason in `error`, when the text is not a .po file; the catalogue is then empty.
    bool loadPo(const std::string& text, std::string* error = nullptr);
    void clear();

    // The translation of `original` (in `context`), or null when there is none.
    const std::string* find(const std::string& original,
                            const std::string& context = std::string()) const;
    // The translation, else `original` itself.
    std::string translate(const std::string& original,
                          const std::string& context = std::string()) const;

    // A field of the header ("Language", "Content-Type", ...); empty when absent.
    std::string headerField(const std::string& name) const;
    // Every entry but the header and obsolete ones, in file order.
    const std::vector<Entry>& entries() const { return entries_; }
    // Number of entries that translate something.
    std::size_t size() const { return translations_.size(); }

private:
    std::string header_;
    std::vector<Entry> entries_;
    std::map<std::string, std::string> translations_;  // context \x04 original -> translation
};

}  // namespace s2d
