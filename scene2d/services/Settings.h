#pragma once
// The key/value settings store: typed values (bool, int, float, string), a default given at
// every read, and explicit flushes.
//
// The file is XML ("settings.xml"), kept by a storage (SettingsStorage.h): a file on disk
// unless the host installs another. A write replaces it whole and atomically, so a crash at
// any moment leaves either the old file or the new one. Writes are made by a writer thread,
// never in the middle of a frame:
// - a flush after a change of a write-through key (setWriteThrough) waits until the file holds
//   the values: the caller goes on only once they are on disk;
// - any other flush is coalesced: at the end of the frame (Director::step calls endOfFrame)
//   the values go to the writer, which writes the latest ones at most every
//   kDeferredWriteSeconds. A crash loses at most the changes of the last half second.
// sync() writes everything through at once (going to the background, quitting).
// A build without threads (a browser build without pthreads) makes the same writes at the
// same moments on the main thread.
//
// Opening never destroys a file. One that cannot be parsed, is larger than kMaxFileBytes or
// nests too deep is set aside ("settings.xml.corrupt-<time>" on disk) and the store starts
// empty. Entries that cannot be read are dropped, and the file as it was is kept as such a
// copy before the first write. A file that cannot be opened or read (permission denied), or
// one the storage may not replace (on disk: a device, a FIFO, a folder), is never written:
// the values live in memory only, said once in the log. One file, one writer: a file another
// running copy of the game holds is read and never written (on disk, an advisory lock on
// "<file>.lock", released by the kernel when the process ends; see SettingsFile.h).
//
// Every member is called on the main thread (the thread that opened the store).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace s2d {

class SettingsStorage;

class Settings {
public:
    // The longest a coalesced change waits for the writer, in seconds.
    static constexpr double kDeferredWriteSeconds = 0.2;
    // A settings file larger than this is not read (set aside as unreadable).
    static constexpr long kMaxFileBytes = 1 << 20;

    static Settings& instance();
    ~Settings();

    enum class OpenResult {
        Opened,  // the file is this store's (perhaps in memory only: see savesToFile)
        InUse,   // another running copy of the game holds the lock: read, never written
    };
    // Finishes the writes asked for so far, then chooses the file, locks it and loads it.
    // Until called, the default path is used on first access:
    // $XDG_DATA_HOME/velkarion/settings.xml, else ~/.local/share/velkarion/settings.xml.
    OpenResult open(const std::string& path);
    static std::string defaultPath();
    const std::string& path();
    // False when nothing is written to the file in this run (said in the log at open).
    bool savesToFile();

    bool getBool(const std::string& key, bool defaultValue);
    int getInt(const std::string& key, int defaultValue);
    float getFloat(const std::string& key, float defaultValue);
    std::string getString(const std::string& key, const std::string& defaultValue);
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool has(const std::string& key);

    // Asks for every value to be written (see above: written through, or coalesced). False
    // when the file does not hold them and will not: the store saves nothing in this run, or
    // the write through (else the last write) failed, logged; the values stay in memory.
    bool flush();
    // Writes every changed value now and waits for the disk. False as for flush().
    bool sync();
    // The frame's coalesce point: hands what flushes asked for in the frame to the writer,
    // logs what it reported and calls the written callback. Director::step calls it.
    void endOfFrame();
    // sync(), then stops the writer and releases the lock (the program ends). The values stay
    // readable; a later open() starts over.
    void close();

    // Keys whose changes a flush writes through; every other change is coalesced. Without
    // one (the default), every flush writes through.
    void setWriteThrough(bool (*isWriteThroughKey)(const std::string& key));
    // Where the file is kept from now on (null: a file on disk, the default). Finishes the
    // writes asked for so far and lets go of the old storage; the values are read from the
    // new one at the next open(), or at the next use under the name last opened.
    void setStorage(std::shared_ptr<SettingsStorage> storage);
    // Called on the main thread after a write has been put in place (the browser host
    // syncs its storage there).
    void setOnWritten(std::function<void()> callback);
    // Tests: false makes every write on the main thread, as a build without threads does.
    void setWriterThread(bool on);

    // Successful flushes since open, skipped rewrites included (tests).
    int flushCount() const { return flushCount_; }
    // Times the file was written since open (tests).
    int writeCount() const;
    // Nothing handed to the writer is left to write (tests: the counts above are complete;
    // the file may be in place a moment before the write is counted).
    bool writerIdle() const;
    // Writes made on the main thread, and times the main thread waited for one (tests).
    int writesOnMainThread() const;
    int mainThreadWaits() const { return mainThreadWaits_; }

    // Forgets every value in memory and reopens the current path (tests, replays).
    void reload();
    // Drops every value in memory, and the writes not yet asked for, without touching the file
    // (tests).
    void clearInMemory();

    // Every key and its value as text, sorted by key (hash, dump).
    const std::map<std::string, std::string>& values();

    struct Value {
        char tag;  // 'b', 'i', 'f', 's'
        std::string text;
    };
    // Per key, one value of each type it was found with, in the file's order (the file may
    // hold a key twice with different types; each type reads its own); one after a set.
    using Entries = std::map<std::string, std::vector<Value>>;
    struct Writer;

private:
    Settings();
    void ensureOpen();
    void load();
    void readFile();
    void setAside(const std::string& why);
    void inMemoryOnly(const std::string& why);
    void set(const std::string& key, char tag, const std::string& text);
    // Hands the values to the writer (written at once when `urgent`).
    void handOver(bool urgent);
    // Waits until the writer has finished everything handed to it.
    void waitForWriter();
    // What the writer reported: failures logged, the written callback called.
    void collect();
    void finishFlushes();
    static void forgetWriterAfterFork();

    std::string path_;
    bool opened_ = false;
    bool saves_ = true;
    bool inUse_ = false;
    std::shared_ptr<SettingsStorage> storage_;  // made on first open unless given
    bool threaded_;
    int flushCount_ = 0;
    int mainThreadWaits_ = 0;
    // Values changed since last handed to the writer; a write-through key among them; a
    // flush asked for them to be written.
    bool dirty_ = false;
    bool throughDirty_ = false;
    bool flushRequested_ = false;
    bool failing_ = false;  // the last write failed
    uint64_t handed_ = 0;   // generation of the last values handed to the writer
    uint64_t epoch_ = 0;    // counts loads: what the writer last wrote belongs to one
    // The file as read, kept aside before the first write when reading dropped something.
    std::shared_ptr<const std::string> dropped_;
    bool (*writeThrough_)(const std::string&) = nullptr;
    std::function<void()> onWritten_;
    Writer* writer_ = nullptr;  // made on first use; left behind in a forked child
    Entries entries_;
    std::map<std::string, std::string> plain_;
};

}  // namespace s2d
