#pragma once
// The key/value settings store: typed values (bool, int, float, string), a default given at
// every read, and an explicit flush.
//
// The file is XML ("settings.xml"). A flush writes a temporary file beside it, syncs it and
// renames it over the old one, so a crash at any moment leaves either the old file or the
// new one. A file that cannot be parsed is renamed aside (never deleted) and the store starts
// empty, saying so in the log. Main thread only.
#include <functional>
#include <map>
#include <string>

namespace s2d {

class Settings {
public:
    static Settings& instance();

    // Chooses the file and loads it. Until called, the default path is used on first access:
    // $XDG_DATA_HOME/velkarion/settings.xml, else ~/.local/share/velkarion/settings.xml.
    void open(const std::string& path);
    static std::string defaultPath();
    const std::string& path();

    bool getBool(const std::string& key, bool defaultValue);
    int getInt(const std::string& key, int defaultValue);
    float getFloat(const std::string& key, float defaultValue);
    std::string getString(const std::string& key, const std::string& defaultValue);
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool has(const std::string& key);

    // Writes every value to the file (atomically, see above). Returns false and logs when the
    // file could not be written; the values stay in memory. When the file already holds exactly
    // these values (this store wrote them last, since open), nothing is written again: a write
    // waits for the disk, milliseconds in the middle of a battle.
    bool flush();
    // Number of successful flushes since open, skipped rewrites included (tests).
    int flushCount() const { return flushCount_; }
    // Number of times the file was actually written since open (tests).
    int writeCount() const { return writeCount_; }
    // Called on the main thread after each write of the file has completed (renamed into
    // place), not for a flush that had nothing new to write: the browser host copies the file
    // into the page's lasting storage there. Empty: nothing is called.
    void setOnWritten(std::function<void()> onWritten) { onWritten_ = std::move(onWritten); }
    // Forgets every value in memory and reopens the current path (tests, replays).
    void reload();
    // Drops every value in memory without touching the file (tests).
    void clearInMemory();

    // Every key and its value as text, sorted by key (hash, dump).
    const std::map<std::string, std::string>& values();

private:
    Settings() = default;
    void ensureOpen();
    void load();

    struct Entry;
    std::string path_;
    bool opened_ = false;
    int flushCount_ = 0;
    int writeCount_ = 0;
    // The text of the last successful write since open; empty before it.
    std::string written_;
    // type-tagged text values: "b:1", "i:42", "f:0.5", "s:text"
    std::map<std::string, std::string> typed_;
    std::map<std::string, std::string> plain_;
    std::function<void()> onWritten_;
};

}  // namespace s2d
