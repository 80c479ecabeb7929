#pragma once
// File access for content and data. Every name is resolved inside the resource roots (the
// search paths, in order). A name that is absolute or that climbs out with ".." is refused:
// data files cannot reach outside the resources. Main thread, except the read functions,
// which are thread-safe (the texture cache reads on worker threads).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace s2d {

class FileUtils {
public:
    static FileUtils& instance();

    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root, bool front = false);
    // A copy: the roots may change on the main thread while a worker resolves a name.
    std::vector<std::string> searchPaths() const;
    // A folder inside the roots searched before them ("lang/en": the English pictures, named
    // as the Chinese ones); empty for none. Every root's variant folder comes before every
    // root itself. Main thread (workers see the old or the new folder, never a mix).
    void setVariant(const std::string& folder);
    std::string variant() const;
    // True when some root holds `folder`/`name` as a regular file.
    bool hasVariantFile(const std::string& name, const std::string& folder) const;
    // The names of the regular files directly inside the folder `name` of every root (the
    // variant folder not included), sorted, each once; empty when refused or absent.
    std::vector<std::string> listFiles(const std::string& name) const;

    // True when `name` is a relative path that stays inside a root.
    static bool isSafeName(const std::string& name);
    // The full path of the first root holding `name` as a regular file; empty when absent or
    // refused. Logs nothing (workers call it): callers report the failure.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool getFileData(const std::string& name, std::vector<uint8_t>& out) const;
    bool getStringFromFile(const std::string& name, std::string& out) const;

private:
    mutable std::mutex mutex_;  // guards roots_ and variant_
    std::vector<std::string> roots_;
    std::string variant_;
};

}  // namespace s2d
