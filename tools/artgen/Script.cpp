/*
 * Expands the line language into a flat list of command lines for the builders. The text passes
 * through process, which carries out set, define, include, use and foreach itself and appends
 * every other line to the result. Includes call process again directly, and blocks do so through
 * useBlock, all sharing the same blocks and globals. Order therefore matters: a block or global
 * must be set before the line that needs it. On failure the lines gathered so far remain in the
 * list.
 */
#include "Script.h"

#include <sstream>

#include "Template.h"

namespace artgen {

namespace {
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}
}  // namespace

bool Script::load(const std::string& relPath, std::string& error) {
    std::string text;
    if (!readFile(contentDir_ + "/" + relPath, text)) {
        error = "cannot read content/" + relPath;
        return false;
    }
    return process(splitLines(text), relPath, 1, 0, error);
}

// Runs a block in two passes: its raw lines are first expanded with the globals and the parameters
// of the use, then processed like lines of a file. A value with spaces thus splits into several
// words unless the block quotes it.
bool Script::useBlock(const std::string& name, const Params& extra, const std::string& where,
                      int depth, std::string& error) {
    auto it = blocks_.find(name);
    if (it == blocks_.end()) {
        error = where + ": no block named " + name;
        return false;
    }
    Params params = globals_;
    for (const auto& kv : extra) params[kv.first] = kv.second;
    // Working on a copy lets the block redefine its own name while it runs.
    std::vector<std::string> expanded;
    for (const std::string& raw : it->second) {
        std::string out;
        if (!Template::expand(raw, params, out, error)) {
            error = where + " (block " + name + "): " + error;
            return false;
        }
        expanded.push_back(out);
    }
    // Parameters of the use are visible to nested uses inside the block.
    Params saved = globals_;
    for (const auto& kv : extra) globals_[kv.first] = kv.second;
    bool ok = process(expanded, where + ">" + name, 1, depth + 1, error);
    // Restoring the whole map also undoes any set made inside the block; blocks defined there and
    // lines produced there stay.
    globals_ = saved;
    return ok;
}

bool Script::process(const std::vector<std::string>& raw, const std::string& file, int firstLine,
                     int depth, std::string& error) {
    // Includes and blocks both add to the depth, so a file or block that reaches itself again ends
    // in this error instead of endless recursion.
    if (depth > 16) {
        error = file + ": blocks nested too deep";
        return false;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string where = file + ":" + std::to_string(firstLine + static_cast<int>(i));
        std::vector<std::string> words = splitWords(raw[i]);
        if (words.empty()) continue;
        const std::string& cmd = words[0];
        if (cmd == "define") {
            if (words.size() < 2) {
                error = where + ": define needs a name";
                return false;
            }
            std::vector<std::string> body;
            size_t j = i + 1;
            int nested = 0;
            for (; j < raw.size(); ++j) {
                std::vector<std::string> w = splitWords(raw[j]);
                // Inner definitions stay in the body as plain lines and take effect when the outer
                // block is used. The count makes sure that only the matching enddefine closes this
                // one.
                if (!w.empty() && w[0] == "define") ++nested;
                if (!w.empty() && w[0] == "enddefine") {
                    if (nested == 0) break;
                    --nested;
                }
                body.push_back(raw[j]);
            }
            if (j == raw.size()) {
                error = where + ": define without enddefine";
                return false;
            }
            // The lines are kept unexpanded, since their values are known only at each use. A
            // second definition of a name replaces the first.
            blocks_[words[1]] = body;
            // Moves to the enddefine line; the loop's own step then passes it.
            i = j;
            continue;
        }
        if (cmd == "set") {
            Params p;
            addParams(words, 1, p);
            // The map hands out keys in sorted order, not as written, and each result is visible
            // to the next: in "set b=2 a={{b}}" a is worked out first, from the earlier b.
            for (auto& kv : p) {
                std::string out;
                if (!Template::expand(kv.second, globals_, out, error)) {
                    error = where + ": " + error;
                    return false;
                }
                globals_[kv.first] = out;
            }
            continue;
        }
        if (cmd == "include") {
            std::string text;
            if (words.size() < 2 || !readFile(contentDir_ + "/" + words[1], text)) {
                error = where + ": cannot include " + (words.size() > 1 ? words[1] : "");
                return false;
            }
            if (!process(splitLines(text), words[1], 1, depth + 1, error)) return false;
            continue;
        }
        if (cmd == "use" || cmd == "foreach") {
            // In a foreach the block name follows VAR, FROM and TO.
            const size_t nameAt = cmd == "use" ? 1 : 4;
            if (words.size() <= nameAt) {
                error = where + ": " + cmd + " needs more words";
                return false;
            }
            Params extra;
            addParams(words, nameAt + 1, extra);
            // Values of a use may themselves be expressions over the globals.
            for (auto& kv : extra) {
                std::string out;
                if (!Template::expand(kv.second, globals_, out, error)) {
                    error = where + ": " + error;
                    return false;
                }
                kv.second = out;
            }
            if (cmd == "use") {
                if (!useBlock(words[1], extra, where, depth, error)) return false;
            } else {
                // The bounds are taken as they stand on the line, without expansion here; inside a
                // block useBlock has already expanded them. Both ends are included, so 0 to 2 runs
                // three times, and TO below FROM runs none.
                const int from = std::stoi(words[2]), to = std::stoi(words[3]);
                for (int v = from; v <= to; ++v) {
                    // Replaces any parameter of the same name given on the line.
                    extra[words[1]] = std::to_string(v);
                    if (!useBlock(words[4], extra, where, depth, error)) return false;
                }
            }
            continue;
        }
        Line line;
        line.where = where;
        // A snapshot, so a later set does not alter lines already produced.
        line.globals = globals_;
        // Expanded after splitting, so a value with spaces stays within its word.
        for (const std::string& w : words) {
            std::string out;
            if (!Template::expand(w, globals_, out, error)) {
                error = where + ": " + error;
                return false;
            }
            line.words.push_back(out);
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

}  // namespace artgen
