/*
 * Resolves resource names against an ordered list of root folders and reads the files found. Names
 * are checked first, then looked up in the variant folder of each root and after that in the roots
 * themselves. The roots and the variant are shared under one mutex; functions copy them and
 * release the lock before touching the disk, so slow file access doesn't block other threads.
 */
#include "scene2d/assets/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace s2d {

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& roots) {
    std::lock_guard<std::mutex> lock(mutex_);
    roots_ = roots;
}

void FileUtils::addSearchPath(const std::string& root, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (front)
        roots_.insert(roots_.begin(), root);
    else
        roots_.push_back(root);
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return roots_;
}

void FileUtils::setVariant(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A refused folder name clears the variant instead of keeping the previous one.
    variant_ = isSafeName(folder) ? folder : std::string();
}

std::string FileUtils::variant() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return variant_;
}

namespace {

std::string joinPath(const std::string& root, const std::string& name) {
    // An empty root leaves the name as it is, so it resolves against the working directory.
    if (root.empty()) return name;
    return root.back() == '/' ? root + name : root + "/" + name;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a folder doesn't.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool FileUtils::hasVariantFile(const std::string& name, const std::string& folder) const {
    // Tests the folder passed in, which need not be the current variant.
    if (folder.empty() || !isSafeName(name) || !isSafeName(folder)) return false;
    for (const std::string& root : searchPaths())
        if (isRegularFile(joinPath(joinPath(root, folder), name))) return true;
    return false;
}

std::vector<std::string> FileUtils::listFiles(const std::string& name) const {
    std::vector<std::string> out;
    if (!isSafeName(name)) return out;
    for (const std::string& root : searchPaths()) {
        std::error_code ec;
        // The error code overload doesn't throw: a root without this folder sets ec, the loop is
        // skipped and the next root is tried.
        for (std::filesystem::directory_iterator it(joinPath(root, name), ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec)) out.push_back(it->path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    // unique drops only neighbouring duplicates, so it depends on the sort before it.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool FileUtils::isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    // Backslashes and NULs have no business in a data file's name; refusing them keeps a
    // Windows-style "..\\" from slipping past the component check.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // Checks one component at a time, so "a/../b" is refused but "a..b" passes. The <= lets the
    // empty component after a trailing slash be visited, where start equals the size.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!isSafeName(name)) return std::string();
    std::vector<std::string> roots;
    std::string variant;
    {
        // Both values are copied under one lock so they belong together. Calling searchPaths()
        // inside this block would lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> lock(mutex_);
        roots = roots_;
        variant = variant_;
    }
    if (!variant.empty()) {
        for (const std::string& root : roots) {
            std::string full = joinPath(joinPath(root, variant), name);
            if (isRegularFile(full)) return full;
        }
    }
    for (const std::string& root : roots) {
        std::string full = joinPath(root, name);
        if (isRegularFile(full)) return full;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::getFileData(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string full = fullPathForFilename(name);
    if (full.empty()) return false;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[16384];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart. A partial read is
    // discarded, while an empty file succeeds with no bytes.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool FileUtils::getStringFromFile(const std::string& name, std::string& out) const {
    std::vector<uint8_t> data;
    if (!getFileData(name, data)) {
        out.clear();
        return false;
    }
    // Copies by range, so NUL bytes inside the file are kept.
    out.assign(data.begin(), data.end());
    return true;
}

}  // namespace s2d
