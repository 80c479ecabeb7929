#pragma once
// A picture's or template's parameters: name -> text, parsed from "key=value" words.
#include <map>
#include <string>
#include <vector>

namespace artgen {

using Params = std::map<std::string, std::string>;

// Splits a line into words; "double quotes" keep spaces inside one word; '#' starts a comment.
std::vector<std::string> splitWords(const std::string& line);
// Adds every "key=value" word of `words` from index `first` on to `params` (later wins).
void addParams(const std::vector<std::string>& words, size_t first, Params& params);
// Reads a whole file; false when it cannot be opened.
bool readFile(const std::string& path, std::string& out);
// Writes a whole file, creating the parent folders; false on failure.
bool writeFile(const std::string& path, const std::string& data);
// Creates the parent folders of `path`.
bool makeParentDirs(const std::string& path);

}  // namespace artgen
