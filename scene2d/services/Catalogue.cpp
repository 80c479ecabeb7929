/*
 * Parses the text of a .po file line by line and answers lookups from the result. loadPo collects
 * keywords and strings in one pending entry; a blank line, a comment or the next entry's keyword
 * closes it, and the inner finish step checks and files it. Every accepted entry but the header
 * goes to entries_, while translations_ gets just those that may be used, and lookups read that
 * map alone. A failed load clears everything, so no half-read catalogue remains.
 */
#include "scene2d/services/Catalogue.h"

#include <cctype>
#include <set>

namespace s2d {

namespace {

std::string keyOf(const std::string& context, const std::string& original) {
    // The separator keeps equal texts in different contexts apart: "Open" in context "menu"
    // becomes "menu", byte 4, "Open", while without a context the key is plain "Open".
    return context.empty() ? original : context + '\x04' + original;
}

// Reads the quoted string at `pos` of `line` (escapes as in C) into `out`; only blanks may
// follow it. False with `error` set otherwise.
bool readQuoted(const std::string& line, std::size_t pos, std::string& out, std::string& error) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '"') {
        error = "a quoted string was expected";
        return false;
    }
    ++pos;
    for (;;) {
        if (pos >= line.size()) {
            error = "the string is not closed";
            return false;
        }
        const char c = line[pos++];
        if (c == '"') break;
        if (c != '\\') {
            // Appends to what out already holds; that is how the strings of continuation lines are
            // joined to the first one.
            out += c;
            continue;
        }
        if (pos >= line.size()) {
            error = "the string is not closed";
            return false;
        }
        const char e = line[pos++];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                // One to three octal digits, as in C. For \101 the value goes 1, then 1*8+0 = 8,
                // then 8*8+1 = 65, the letter A; a fourth digit would be ordinary text.
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int k = 0;
                         k < 2 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++k)
                        value = value * 8 + (line[pos++] - '0');
                    // Three digits can exceed a byte: \777 is 511 and is cut to 255.
                    out += static_cast<char>(value & 0xFF);
                } else {
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
        }
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos != line.size()) {
        error = "text after the closing quote";
        return false;
    }
    return true;
}

// The entry being read.
struct Pending {
    // Presence is kept apart from the strings, because an empty string is a legal value: the
    // header has an empty msgid, and an untranslated entry an empty msgstr.
    bool hasContext = false, hasId = false, hasPlural = false, hasStr = false;
    bool fuzzy = false;
    std::string context, id, plural, str;
    int idLine = 0;
    // The fuzzy mark does not count: without any keyword there is no entry to finish.
    bool empty() const { return !hasContext && !hasId && !hasPlural && !hasStr; }
};

}  // namespace

void Catalogue::clear() {
    header_.clear();
    entries_.clear();
    translations_.clear();
}

bool Catalogue::loadPo(const std::string& text, std::string* error) {
    clear();
    Pending entry;
    bool nextFuzzy = false;
    // Where continuation strings go: the field the last keyword opened.
    std::string* target = nullptr;
    int lineNo = 0;
    std::string why;
    bool sawHeader = false;
    std::set<std::string> seen;  // the keys read so far
    std::string dropped;         // plural forms after the first

    auto fail = [&](int at, const std::string& message) {
        if (error) *error = "line " + std::to_string(at) + ": " + message;
        // Entries filed before the bad line are thrown away too. The constant false lets callers
        // return the result of fail directly.
        clear();
        return false;
    };
    // Ends the pending entry; false (with `why`) when it is incomplete or repeated.
    auto finish = [&]() {
        // After this a string line with no new keyword before it is refused instead of being added
        // to a closed entry.
        target = nullptr;
        if (entry.empty()) return true;
        if (!entry.hasId) {
            why = "an entry without msgid";
            return false;
        }
        if (!entry.hasStr) {
            why = "the entry of msgid \"" + entry.id + "\" has no msgstr";
            return false;
        }
        // Both must be empty: an empty msgid with a context is an ordinary entry.
        if (entry.id.empty() && entry.context.empty()) {
            if (sawHeader) {
                why = "a second header entry";
                return false;
            }
            sawHeader = true;
            header_ = entry.str;
        } else {
            const std::string key = keyOf(entry.context, entry.id);
            // Checked against all keys read, including fuzzy and untranslated ones, which
            // translations_ would not reveal.
            if (!seen.insert(key).second) {
                why = "msgid \"" + entry.id + "\" is defined twice";
                return false;
            }
            Entry e;
            e.context = entry.context;
            e.original = entry.id;
            e.translation = entry.str;
            e.fuzzy = entry.fuzzy;
            e.line = entry.idLine;
            entries_.push_back(e);
            // entries_ has the entry either way; leaving it out here makes find return null and
            // translate fall back to the original.
            if (!entry.fuzzy && !entry.str.empty()) translations_[key] = entry.str;
        }
        // Starts afresh only on success. After a failure the caller gives up the whole load.
        entry = Pending();
        return true;
    };

    std::size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;  // a byte-order mark
    // The <= lets the empty rest after a final newline count as a last blank line, which ends the
    // last entry. An empty text passes the same way and loads as a catalogue without entries.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // Files with CRLF line ends are read like those with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();

        std::size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
        if (first == line.size()) {
            if (!finish()) return fail(lineNo, why);
            if (end == text.size()) break;
            continue;
        }
        const char lead = line[first];
        // Obsolete entries begin with "#~" and so are skipped here as comments, strings included.
        if (lead == '#') {
            // A comment after a complete entry starts the next one.
            if (entry.hasStr && !finish()) return fail(lineNo, why);
            target = nullptr;
            // The flag line stands before its entry, so the mark is kept in nextFuzzy until the
            // next msgctxt or msgid picks it up. Other flags may stand beside it, as in "#,
            // c-format, fuzzy".
            if (line.compare(first, 2, "#,") == 0 &&
                line.find("fuzzy", first + 2) != std::string::npos)
                nextFuzzy = true;
            continue;
        }
        if (lead == '"') {
            // Only a string directly below a keyword line or another string has a target; blank
            // lines and comments reset it.
            if (!target) return fail(lineNo, "a string that continues nothing");
            if (!readQuoted(line, first, *target, why)) return fail(lineNo, why);
            continue;
        }
        // A quote ends the word as well, so a keyword may be followed by its string without a
        // blank.
        std::size_t wordEnd = first;
        while (wordEnd < line.size() && line[wordEnd] != ' ' && line[wordEnd] != '\t' &&
               line[wordEnd] != '"')
            ++wordEnd;
        const std::string word = line.substr(first, wordEnd - first);
        // "msgstr[" has 7 characters and the closing bracket makes 8, so more than 8 means that
        // something stands between the brackets: "msgstr[0]" has 9, and "msgstr[]" is refused.
        const bool isStr = word == "msgstr" || (word.compare(0, 7, "msgstr[") == 0 &&
                                                word.size() > 8 && word.back() == ']');
        // A msgid right after its own msgctxt belongs to the entry already open, so finish is
        // skipped for it; in that state hasContext is set and hasId is not.
        if (word == "msgctxt" || word == "msgid") {
            // A new entry begins; the one before it must be complete.
            if ((word == "msgctxt" || !entry.hasContext || entry.hasId) && !finish())
                return fail(lineNo, why);
            if (entry.hasId) return fail(lineNo, "msgid after msgid");
            // The mark is taken by whichever keyword opens the entry. The "or" keeps it when
            // msgctxt took it and msgid follows with nextFuzzy already cleared.
            entry.fuzzy = entry.fuzzy || nextFuzzy;
            nextFuzzy = false;
            if (word == "msgctxt") {
                entry.hasContext = true;
                target = &entry.context;
            } else {
                entry.hasId = true;
                entry.idLine = lineNo;
                target = &entry.id;
            }
        } else if (word == "msgid_plural") {
            if (!entry.hasId || entry.hasStr || entry.hasPlural)
                return fail(lineNo, "msgid_plural out of place");
            entry.hasPlural = true;
            target = &entry.plural;
        } else if (isStr) {
            if (!entry.hasId) return fail(lineNo, "msgstr without msgid");
            // A plain msgstr and the numbered forms exclude each other: with msgid_plural only the
            // numbered ones are accepted, and without it only the plain one.
            if (word == "msgstr" && (entry.hasPlural || entry.hasStr))
                return fail(lineNo, "msgstr out of place");
            if (word != "msgstr" && !entry.hasPlural)
                return fail(lineNo, "plural msgstr without msgid_plural");
            // The first plural form is the translation; the others are read and dropped.
            const bool firstForm = word == "msgstr" || word == "msgstr[0]";
            if (firstForm && entry.hasStr) return fail(lineNo, "msgstr[0] twice");
            entry.hasStr = true;
            dropped.clear();
            // Later forms still need a target, so that their strings and continuation lines are
            // checked for syntax like the rest.
            target = firstForm ? &entry.str : &dropped;
        } else {
            return fail(lineNo, "unknown keyword '" + word + "'");
        }
        if (!readQuoted(line, wordEnd, *target, why)) return fail(lineNo, why);
        if (end == text.size()) break;
    }
    // Needed when the text ends right after a string, with no newline. If the entry was already
    // closed, the pending one is empty and this succeeds at once.
    if (!finish()) return fail(lineNo, why);
    return true;
}

const std::string* Catalogue::find(const std::string& original, const std::string& context) const {
    auto it = translations_.find(keyOf(context, original));
    // The pointer leads into translations_ and is valid until the next loadPo or clear.
    return it == translations_.end() ? nullptr : &it->second;
}

std::string Catalogue::translate(const std::string& original, const std::string& context) const {
    const std::string* t = find(original, context);
    return t ? *t : original;
}

std::string Catalogue::headerField(const std::string& name) const {
    std::size_t start = 0;
    while (start < header_.size()) {
        std::size_t end = header_.find('\n', start);
        if (end == std::string::npos) end = header_.size();
        const std::string line = header_.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        // The name must match exactly, including case, up to the first colon, so a value may
        // contain colons itself. For the line "Language: de" the name "Language" gives "de".
        if (colon == std::string::npos || line.substr(0, colon) != name) continue;
        // The cast in the loop below matters: isspace is undefined for negative values, which
        // bytes above 127 have where char is signed.
        std::size_t v = colon + 1;
        while (v < line.size() && std::isspace(static_cast<unsigned char>(line[v]))) ++v;
        return line.substr(v);
    }
    return std::string();
}

}  // namespace s2d
