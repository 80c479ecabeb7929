#pragma once
// A fresh folder under $TMPDIR (or /tmp) for one test, removed with everything in it when the
// helper goes out of scope.
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // `path()/relative`.
    std::string file(const std::string& relative) const;
    // Writes `contents` to `path()/relative`, making the folders on the way. False on failure.
    bool write(const std::string& relative, const std::string& contents) const;
    // Names of the entries directly inside `path()/relative`, sorted.
    std::vector<std::string> list(const std::string& relative = "") const;

private:
    std::string path_;
};

// Removes `path` and everything in it (a file or a folder).
void removeTree(const std::string& path);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace testsupport
