/*
 * Makes, fills, lists and deletes temporary folders for tests through POSIX calls. The constructor
 * settles the folder's path, the other methods build their paths on it, and the destructor hands
 * it to the recursive removal. An empty path means that no folder could be made, and then the
 * destructor removes nothing.
 */
#include "support/TempDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {
void removeTree(const std::string& path) {
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is unlinked and what it points to stays.
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                // Following these two would lead back into this folder and up to its parent.
                if (n != "." && n != "..") removeTree(path + "/" + n);
            }
            ::closedir(d);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

namespace {

bool makeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t slash = dir.rfind('/');
    // Parents come first: for "a/b/c" this makes "a", then "a/b", before the last mkdir. A slash
    // at position 0 is the root and ends the recursion.
    if (slash != std::string::npos && slash > 0 && !makeDirs(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0755) == 0;
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && base[0] ? base : "/tmp") + "/velk-test-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so afterwards it holds the real name.
    if (::mkdtemp(&tmpl[0])) path_ = tmpl;
}

TempDir::~TempDir() {
    if (!path_.empty()) removeTree(path_);
}

std::string TempDir::file(const std::string& relative) const {
    return path_ + "/" + relative;
}

bool TempDir::write(const std::string& relative, const std::string& contents) const {
    std::string full = file(relative);
    std::size_t slash = full.rfind('/');
    if (!makeDirs(full.substr(0, slash))) return false;
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out);
}

std::vector<std::string> TempDir::list(const std::string& relative) const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(relative.empty() ? path_.c_str() : file(relative).c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    // readdir gives entries in no fixed order; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testsupport
