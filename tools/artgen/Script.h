#pragma once
// The line language shared by content/pictures.txt, content/anim/*.txt and
// content/particle/*.txt. Besides the file's own commands it knows:
//   set key=value ...            global parameters seen by every later line and template
//   define NAME ... enddefine    a block of lines with {{expressions}}
//   use NAME key=value ...       the block expanded with the globals and these parameters
//   foreach VAR FROM TO NAME key=value ...   `use` once per integer VAR = FROM..TO
//   include FILE                 the lines of another file (relative to content/)
// Every other line is expanded against the globals and handed on as words.
#include <map>
#include <string>
#include <vector>

#include "Params.h"

namespace artgen {

class Script {
public:
    struct Line {
        std::string where;  // "file:line" for messages
        std::vector<std::string> words;
        Params globals;  // the globals in force at this line
    };

    explicit Script(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    // Reads and expands `relPath` (relative to the content folder); false with `error` set.
    bool load(const std::string& relPath, std::string& error);
    const std::vector<Line>& lines() const { return lines_; }

private:
    bool process(const std::vector<std::string>& raw, const std::string& file, int firstLine,
                 int depth, std::string& error);
    bool useBlock(const std::string& name, const Params& extra, const std::string& where, int depth,
                  std::string& error);

    std::string contentDir_;
    std::map<std::string, std::vector<std::string>> blocks_;
    Params globals_;
    std::vector<Line> lines_;
};

}  // namespace artgen
