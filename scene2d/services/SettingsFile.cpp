#include "scene2d/services/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "scene2d/core/Log.h"

namespace s2d {
namespace {

// Temporary files of a write are named "<file>.tmp-XXXXXX" beside the file.
const char kTempInfix[] = ".tmp-";

std::string parentDir(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p; true when the folder exists afterwards.
bool makeDirs(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    std::string parent = parentDir(dir);
    if (parent != dir && !makeDirs(parent)) return false;
    return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A free name "<path>.corrupt-<unix time>" (a counter added when that one is taken).
std::string asideName(const std::string& path) {
    std::string base =
        path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int i = 1; fileExists(target); ++i) target = base + "-" + std::to_string(i);
    return target;
}

// Removes temporary files that a write interrupted by a crash left beside the file.
void removeStaleTemporaries(const std::string& path) {
    std::string dir = parentDir(path);
    std::string prefix = baseName(path) + kTempInfix;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlink((dir + "/" + e->d_name).c_str());
    }
    ::closedir(d);
}

// Writes `text` as the whole of `file`: a temporary file beside it, synced, renamed over it,
// and the folder synced. Empty on success, else the failed step and why.
std::string writeAtomically(const std::string& file, const std::string& text) {
    auto failed = [](const char* step, int err, const std::string& tmp) {
        if (!tmp.empty()) ::unlink(tmp.c_str());
        return std::string(step) + ": " + std::strerror(err);
    };
    const std::string dir = parentDir(file);
    if (!makeDirs(dir)) return failed("create folder", errno, std::string());
    // What is there now is replaced only when it is a regular file.
    struct stat st;
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "replace: the path is no longer a regular file";
    std::string tmp = file + kTempInfix + "XXXXXX";
    int fd = ::mkostemp(&tmp[0], O_CLOEXEC);
    if (fd < 0) return failed("create temporary file", errno, std::string());
    if (!writeAll(fd, text)) {
        int err = errno;
        ::close(fd);
        return failed("write", err, tmp);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return failed("sync", err, tmp);
    }
    if (::close(fd) != 0) return failed("close", errno, tmp);
    if (::rename(tmp.c_str(), file.c_str()) != 0) return failed("rename", errno, tmp);
    // The rename itself reaches the disk with the folder's entry.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::string();
}

}  // namespace

SettingsFile::~SettingsFile() {
    releaseLock();
}

SettingsStorage::Opened SettingsFile::open(const std::string& path) {
    Opened opened;
    if (!resolveTarget(path, &opened.why)) {
        releaseLock();
        opened.kind = Opened::Kind::Untouchable;
        return opened;
    }
    if (!lockTarget()) {
        opened.kind = Opened::Kind::InUse;
        return opened;
    }
    removeStaleTemporaries(target_);
    return opened;
}

// Where writes go: the path itself, or the regular file a link at the path leads to. False
// for anything else, and for a path that cannot be looked at.
bool SettingsFile::resolveTarget(const std::string& path, std::string* why) {
    target_ = path;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        // Nothing there yet (or a folder on the way is missing): a first start.
        if (errno == ENOENT || errno == ENOTDIR) return true;
        *why = std::string("could not be opened (") + std::strerror(errno) + ")";
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        struct stat t;
        bool file = real && ::stat(real, &t) == 0 && S_ISREG(t.st_mode);
        if (file) target_ = real;
        std::free(real);
        if (!file) *why = "is a link that does not lead to a regular file";
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = "is not a file (a folder, a device or a pipe)";
        return false;
    }
    return true;
}

// One file, one writer. False when another process holds the lock. Where no lock file can
// be made, no settings file can be written either: the store goes on without one.
bool SettingsFile::lockTarget() {
    const std::string lockPath = target_ + ".lock";
    if (lockFd_ >= 0 && lockPath == lockPath_) return true;  // ours already
    releaseLock();
    makeDirs(parentDir(lockPath));
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return false;
        logOnce("settings-lock:" + lockPath, "settings lock " + lockPath + " could not be taken (" +
                                                 std::strerror(err) + "); going on without it");
        return true;
    }
    lockFd_ = fd;
    lockPath_ = lockPath;
    return true;
}

// Closing (never unlocking) lets go of the lock: a forked child that shares it leaves the
// parent's lock alone.
void SettingsFile::releaseLock() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    lockPath_.clear();
}

SettingsStorage::Read SettingsFile::read(long maxBytes) {
    Read r;
    int fd = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return r;  // a first start: nothing stored yet
        r.kind = Read::Kind::Failed;
        r.why = std::string("could not be opened (") + std::strerror(errno) + ")";
        return r;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.kind = Read::Kind::Failed;
        r.why = "is not a file (a folder, a device or a pipe)";
        return r;
    }
    r.kind = Read::Kind::TooLarge;
    if (st.st_size > maxBytes) {
        ::close(fd);
        return r;
    }
    // The size may change while it is read: never more than one byte past the limit.
    std::string text;
    char buf[8192];
    int readError = 0;
    while (text.size() <= static_cast<std::size_t>(maxBytes)) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (readError != 0) {
        r.kind = Read::Kind::Failed;
        r.why = std::string("could not be read (") + std::strerror(readError) + ")";
        return r;
    }
    if (text.size() > static_cast<std::size_t>(maxBytes)) return r;
    r.kind = Read::Kind::Bytes;
    r.bytes = std::move(text);
    return r;
}

std::string SettingsFile::setAside() {
    std::string aside = asideName(target_);
    if (::rename(target_.c_str(), aside.c_str()) != 0) return std::string();
    return aside;
}

// A second name for the same file where the file system allows, else a copy of the bytes.
std::string SettingsFile::keepCopy(const std::string& original, std::string* error) {
    std::string aside = asideName(target_);
    if (::link(target_.c_str(), aside.c_str()) == 0) return aside;
    *error = writeAtomically(aside, original);
    if (!error->empty()) return std::string();
    return aside;
}

std::string SettingsFile::replace(const std::string& bytes) {
    return writeAtomically(target_, bytes);
}

void SettingsFile::close() {
    releaseLock();
}

}  // namespace s2d
