#include "scene2d/services/Settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"

namespace s2d {
namespace {

// Temporary files of a flush are named "<file>.tmp-XXXXXX" beside the file.
const char kTempInfix[] = ".tmp-";

char typeTag(const std::string& element) {
    if (element == "bool") return 'b';
    if (element == "int") return 'i';
    if (element == "float") return 'f';
    if (element == "string") return 's';
    return 0;
}

const char* typeName(char tag) {
    switch (tag) {
        case 'b':
            return "bool";
        case 'i':
            return "int";
        case 'f':
            return "float";
        case 's':
            return "string";
        default:
            return "unknown";
    }
}

bool parseInt(const std::string& text, int* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parseFloat(const std::string& text, float* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool parseBool(const std::string& text, bool* out) {
    if (text == "true" || text == "1") {
        *out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        *out = false;
        return true;
    }
    return false;
}

std::string formatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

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
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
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

// Renames an unreadable file to "<path>.corrupt-<unix time>" (a counter is added when that
// name is taken). Returns the new name, or empty when the rename failed.
std::string keepAside(const std::string& path) {
    std::string base =
        path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int i = 1; fileExists(target); ++i) target = base + "-" + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) return std::string();
    return target;
}

// Removes temporary files that a flush interrupted by a crash left beside the file.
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

}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

std::string Settings::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    return base + "/velkarion/settings.xml";
}

void Settings::open(const std::string& path) {
    path_ = path;
    opened_ = true;
    flushCount_ = 0;
    writeCount_ = 0;
    load();
}

const std::string& Settings::path() {
    ensureOpen();
    return path_;
}

void Settings::ensureOpen() {
    if (!opened_) open(defaultPath());
}

void Settings::reload() {
    ensureOpen();
    load();
}

void Settings::clearInMemory() {
    typed_.clear();
    plain_.clear();
}

void Settings::load() {
    clearInMemory();
    written_.clear();  // the file may have changed under us: the next flush writes
    removeStaleTemporaries(path_);
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        logLevel(LogLevel::Error, "settings path %s is not a file; starting from defaults",
                 path_.c_str());
        return;
    }
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        // A missing file is a first start: nothing stored yet.
        if (errno != ENOENT)
            logLevel(LogLevel::Warning,
                     "settings file %s could not be opened (%s); starting from defaults",
                     path_.c_str(), std::strerror(errno));
        return;
    }
    std::string text;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool readOk = !std::ferror(f);
    std::fclose(f);

    TiXmlDocument doc;
    doc.Parse(wellFormedUtf8(text).c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = doc.RootElement();
    if (!readOk || doc.Error() || !root || std::strcmp(root->Value(), "settings") != 0 ||
        text.find('\0') != std::string::npos) {
        std::string aside = keepAside(path_);
        logLevel(LogLevel::Error,
                 "settings file %s could not be read; kept as %s; starting from defaults",
                 path_.c_str(), aside.empty() ? "(rename failed, left in place)" : aside.c_str());
        return;
    }
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        char tag = typeTag(e->Value());
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        bool valid = tag && key && value;
        if (valid) {
            int i;
            float fl;
            bool b;
            if (tag == 'i') valid = parseInt(value, &i);
            if (tag == 'f') valid = parseFloat(value, &fl);
            if (tag == 'b') valid = parseBool(value, &b);
        }
        if (!valid) {
            logLevel(LogLevel::Warning, "settings file %s: skipped entry <%s key=\"%s\"> (line %d)",
                     path_.c_str(), e->Value(), key ? key : "", e->Row());
            continue;
        }
        // Booleans are kept in their canonical spelling, whatever the file said.
        std::string text = value;
        if (tag == 'b') {
            bool b = false;
            parseBool(value, &b);
            text = b ? "true" : "false";
        }
        typed_[key] = std::string(1, tag) + ":" + text;
        plain_[key] = text;
    }
}

// Looks `key` up as type `tag`; null when absent or stored with another type (logged once).
static const std::string* lookup(const std::map<std::string, std::string>& typed,
                                 const std::string& key, char tag) {
    auto it = typed.find(key);
    if (it == typed.end()) return nullptr;
    if (it->second.empty() || it->second[0] != tag) {
        logOnce("settings-type:" + key + ":" + tag, "settings key \"" + key + "\" is stored as " +
                                                        typeName(it->second[0]) + " but read as " +
                                                        typeName(tag) + "; using the default");
        return nullptr;
    }
    return &it->second;
}

bool Settings::getBool(const std::string& key, bool defaultValue) {
    ensureOpen();
    const std::string* v = lookup(typed_, key, 'b');
    bool b = defaultValue;
    if (v) parseBool(v->substr(2), &b);
    return b;
}

int Settings::getInt(const std::string& key, int defaultValue) {
    ensureOpen();
    const std::string* v = lookup(typed_, key, 'i');
    int i = defaultValue;
    if (v) parseInt(v->substr(2), &i);
    return i;
}

float Settings::getFloat(const std::string& key, float defaultValue) {
    ensureOpen();
    const std::string* v = lookup(typed_, key, 'f');
    float f = defaultValue;
    if (v) parseFloat(v->substr(2), &f);
    return f;
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) {
    ensureOpen();
    const std::string* v = lookup(typed_, key, 's');
    return v ? v->substr(2) : defaultValue;
}

void Settings::setBool(const std::string& key, bool value) {
    ensureOpen();
    plain_[key] = value ? "true" : "false";
    typed_[key] = "b:" + plain_[key];
}

void Settings::setInt(const std::string& key, int value) {
    ensureOpen();
    plain_[key] = std::to_string(value);
    typed_[key] = "i:" + plain_[key];
}

void Settings::setFloat(const std::string& key, float value) {
    ensureOpen();
    if (!std::isfinite(value)) {
        assertLog(false, "Settings::setFloat(\"" + key + "\") with a value that is not finite");
        return;
    }
    plain_[key] = formatFloat(value);
    typed_[key] = "f:" + plain_[key];
}

void Settings::setString(const std::string& key, const std::string& value) {
    ensureOpen();
    // XML cannot carry a NUL character: the text is cut there.
    std::string text = value.substr(0, value.find('\0'));
    plain_[key] = text;
    typed_[key] = "s:" + text;
}

bool Settings::has(const std::string& key) {
    ensureOpen();
    return typed_.count(key) != 0;
}

const std::map<std::string, std::string>& Settings::values() {
    ensureOpen();
    return plain_;
}

bool Settings::flush() {
    ensureOpen();
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement("settings");
    doc.LinkEndChild(root);
    for (const auto& kv : typed_) {
        TiXmlElement* e = new TiXmlElement(typeName(kv.second[0]));
        e->SetAttribute("key", kv.first);
        e->SetAttribute("value", kv.second.substr(2));
        root->LinkEndChild(e);
    }
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    doc.Accept(&printer);
    const std::string& text = printer.Str();
    if (!written_.empty() && text == written_) {
        ++flushCount_;
        return true;
    }

    std::string dir = parentDir(path_);
    auto fail = [this](const char* step, const std::string& tmp) {
        int err = errno;
        if (!tmp.empty()) ::unlink(tmp.c_str());
        logLevel(LogLevel::Error,
                 "settings file %s could not be written (%s: %s); values kept "
                 "in memory",
                 path_.c_str(), step, std::strerror(err));
        return false;
    };
    if (!makeDirs(dir)) return fail("create folder", std::string());
    std::string tmp = path_ + kTempInfix + "XXXXXX";
    int fd = ::mkstemp(&tmp[0]);
    if (fd < 0) return fail("create temporary file", std::string());
    if (!writeAll(fd, text)) {
        int err = errno;
        ::close(fd);
        errno = err;
        return fail("write", tmp);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return fail("sync", tmp);
    }
    if (::close(fd) != 0) return fail("close", tmp);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) return fail("rename", tmp);
    // The rename itself reaches the disk with the folder's entry.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    written_ = text;
    ++flushCount_;
    ++writeCount_;
    if (onWritten_) onWritten_();
    return true;
}

}  // namespace s2d
