#pragma once
// The settings store's storage on disk: one file.
//
// A write goes to a temporary file beside it ("<file>.tmp-XXXXXX"), is synced, renamed over
// the old one, and the folder synced: a crash at any moment leaves the old file or the new
// one. Temporaries a crash left behind are removed at open.
//
// Opening never destroys a file. A path that cannot be looked at (permission denied), or that
// is not a regular file or a link to one (a device, a FIFO, a folder), is untouchable. A link
// to a regular file is followed: the target is replaced, beside it. While open, the storage
// holds an advisory lock on "<file>.lock" (released by the kernel when the process ends):
// another copy that holds it makes the file in use. Files set aside or kept as they were are
// named "<file>.corrupt-<unix time>".
#include "scene2d/services/SettingsStorage.h"

namespace s2d {

class SettingsFile : public SettingsStorage {
public:
    ~SettingsFile() override;

    Opened open(const std::string& path) override;
    Read read(long maxBytes) override;
    std::string setAside() override;
    std::string keepCopy(const std::string& original, std::string* error) override;
    std::string replace(const std::string& bytes) override;
    void close() override;

    // The file written: the path opened, or where its link leads.
    const std::string& target() const { return target_; }

private:
    bool resolveTarget(const std::string& path, std::string* why);
    bool lockTarget();
    void releaseLock();

    std::string target_;
    int lockFd_ = -1;
    std::string lockPath_;
};

}  // namespace s2d
