/*
 * Reads a command line from a table of options, so that parsing and help text share one source.
 * parse() finds the entry for each word and hands its value to that entry's apply; optionLines()
 * prints the same entries. wholeNumber(), onOff() and notEmpty() check a value and write their
 * result only on success, otherwise they describe the problem in the error string.
 */
#include "hosts/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "scene2d/core/Log.h"

#ifndef VELK_VERSION
#define VELK_VERSION "0"
#endif

namespace cli {
namespace {

// The spellings of an entry: "--help|-h" is "--help" and "-h".
std::vector<std::string> spellings(const Option& o) {
    std::vector<std::string> out;
    std::string all = o.name;
    for (size_t start = 0;;) {
        size_t bar = all.find('|', start);
        // On the last spelling bar is npos and substr cuts the huge count at the end of the
        // string. For "--help|-h" the bar is at 6, so the next search starts at 7.
        out.push_back(all.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

// The result points into the table, which must outlive it. When two entries share a spelling, the
// first wins.
const Option* find(const std::vector<Option>& table, const std::string& name) {
    for (const Option& o : table)
        for (const std::string& s : spellings(o))
            if (s == name) return &o;
    return nullptr;
}

}  // namespace

// Stops at the first error, but options applied before it stay applied.
bool parse(const std::vector<Option>& table, int argc, char** argv, std::string& error,
           const std::vector<std::string>& skip) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // Compared with the whole word before it is split, so skipping "--x" does not skip
        // "--x=1".
        if (std::find(skip.begin(), skip.end(), word) != skip.end()) continue;
        std::string name = word, value;
        bool inlineValue = false;
        const size_t eq = word.find('=');
        // Only words starting with "--" are split, at the first '=': "--a=b=c" gives the value
        // "b=c". The separate flag lets "--a=" pass an empty value instead of taking the next
        // word.
        if (word.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            inlineValue = true;
        }
        const Option* o = find(table, name);
        if (!o) {
            error = "unknown option '" + name + "'";
            return false;
        }
        if (!o->value) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value (" + o->value + ")";
                return false;
            }
            // The next word is taken whatever it looks like, even one that starts with "--".
            value = argv[++i];
        }
        if (!o->apply(value, error)) return false;
    }
    return true;
}

std::string optionLines(const std::vector<Option>& table) {
    std::vector<std::string> heads;
    size_t width = 0;
    for (const Option& o : table) {
        std::string head;
        for (const std::string& s : spellings(o)) head += (head.empty() ? "" : ", ") + s;
        if (o.value) head += std::string(" ") + o.value;
        // The widest head must be known before any line is built: heads of 10 and 8 characters get
        // 2 and 4 spaces, so the help texts line up.
        width = std::max(width, head.size());
        heads.push_back(head);
    }
    std::string out;
    for (size_t i = 0; i < table.size(); ++i) {
        out += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + table[i].help;
        out += "\n";
    }
    return out;
}

bool wholeNumber(const std::string& option, const std::string& value, long long lowest,
                 long long highest, long long& out, std::string& error) {
    // Rejects the leading blanks and '+' that strtoll would accept. A misplaced '-', as in "4-2",
    // gets through here but stops strtoll early and fails the end test.
    const bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-';
    });
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    long long v = digits ? std::strtoll(value.c_str(), &end, 10) : 0;
    // The digits test must stay first: without it, end is still null when dereferenced.
    if (!digits || errno != 0 || *end != '\0' || v < lowest || v > highest) {
        error = option + " takes a whole number from " + std::to_string(lowest) + " to " +
                std::to_string(highest) + ", not '" + value + "'";
        return false;
    }
    out = v;
    return true;
}

bool onOff(const std::string& option, const std::string& value, bool& out, std::string& error) {
    if (value == "on" || value == "off") {
        out = value == "on";
        return true;
    }
    error = option + " takes on or off, not '" + value + "'";
    return false;
}

bool notEmpty(const std::string& option, const std::string& value, std::string& out,
              std::string& error) {
    if (value.empty()) {
        error = option + " needs a value";
        return false;
    }
    out = value;
    return true;
}

const char* version() {
    return VELK_VERSION;
}

std::string versionLine() {
    return std::string("velkarion ") + version();
}

void configureLog(bool verbose) {
    const char* level = std::getenv("VELKARION_LOG");
    const bool debug = level && std::strcmp(level, "debug") == 0;
    // Set before the warning below is logged. Either the argument or the environment can turn
    // verbose on; neither turns the other off.
    s2d::setVerbose(verbose || debug);
    // An empty variable counts as unset and draws no warning.
    if (level && *level && !debug && std::strcmp(level, "warning") != 0)
        s2d::logLevel(s2d::LogLevel::Warning,
                      "VELKARION_LOG=%s is not a log level (debug or warning); using warning",
                      level);
}

}  // namespace cli
