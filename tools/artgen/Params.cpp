/*
 * Text and file helpers for the command files: one function cuts a line into words, the next turns
 * its key=value words into a map, and the rest move whole files as raw bytes. Writing creates the
 * parent folders first, so callers need not prepare the output tree.
 */
#include "Params.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace artgen {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
            continue;
        }
        // A '#' starts a comment only where a word would begin, so fill=#fff stays one word.
        if (c == '#' && !inWord) break;
        if (c == '"') {
            quoted = true;
            // Set even if nothing stands between the quotes, so "" yields an empty word.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(cur);
    return words;
}

void addParams(const std::vector<std::string>& words, size_t first, Params& params) {
    for (size_t i = first; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        // The first '=' splits: a=b=c gives key a and value b=c. Words without a key are skipped.
        if (eq == std::string::npos || eq == 0) continue;
        params[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool makeParentDirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent; folders that already exist are no error.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return !ec;
}

bool writeFile(const std::string& path, const std::string& data) {
    if (!makeParentDirs(path)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace artgen
