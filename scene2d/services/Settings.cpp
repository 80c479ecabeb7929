/*
 * Keeps typed entries in memory, reads them from an XML file at first use and writes them back as
 * one whole document. The setters change entries_ and raise dirty_; flush() then either writes and
 * waits, or leaves a request that endOfFrame() picks up. handOver() copies the entries into a job,
 * Writer::process() serializes it for the storage, and collect() takes the outcome back, so a
 * failed write becomes dirty again. The writer thread works on its job and the Writer's fields,
 * not on Settings members, which is why those need no lock.
 */
#include "scene2d/services/Settings.h"

#include <pthread.h>

#include <tinyxml.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Threads.h"
#include "scene2d/services/SettingsFile.h"

namespace s2d {
namespace {

// A build without threads (kHaveThreads false) makes its writes inline.

using Clock = std::chrono::steady_clock;

// Case matters, and 0 stands for an unknown element, which readFile() skips as invalid. typeName()
// is the inverse and gives the element names on writing, so a new type must go into both.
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

// The whole text must be a decimal number in the int range: "12abc" and "7 " fail. On failure *out
// stays untouched, which the getters rely on to keep their default.
bool parseInt(const std::string& text, int* out) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so an earlier error would otherwise
    // refuse a good number.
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
    // An overflow such as "1e50" becomes infinity and is refused here together with a written
    // "inf" or "nan".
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
    // Nine significant digits bring back exactly the same float when read: 0.1f is written as
    // 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string serialize(const Settings::Entries& entries) {
    TiXmlDocument doc;
    // LinkEndChild takes ownership, so the document frees this node and the ones linked below.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement("settings");
    doc.LinkEndChild(root);
    for (const auto& kv : entries) {
        for (const Settings::Value& v : kv.second) {
            TiXmlElement* e = new TiXmlElement(typeName(v.tag));
            e->SetAttribute("key", kv.first);
            e->SetAttribute("value", v.text);
            root->LinkEndChild(e);
        }
    }
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    doc.Accept(&printer);
    return printer.Str();
}

}  // namespace

// What the main thread hands over and what comes back. The fields under `m` are shared; the
// rest belongs to whichever thread writes (the writer thread, or the main thread without one).
struct Settings::Writer {
    // A full copy of what the writer needs, so that the main thread can go on changing entries
    // while the job is written.
    struct Job {
        uint64_t generation = 0;
        uint64_t epoch = 0;  // which open() the values belong to
        Entries entries;
        std::shared_ptr<SettingsStorage> storage;
        // The file as read, to keep aside before its first replacement (or null).
        std::shared_ptr<const std::string> keepFirst;
        bool urgent = false;
    };
    struct Outcome {
        uint64_t generation = 0;
        bool ok = false;     // the file holds the job's values
        bool wrote = false;  // renamed into place by this job
        bool urgent = false;
        std::string error;
        std::shared_ptr<const std::string> kept;  // the copy kept aside, and its name
        std::string keptAs;
    };

    std::mutex m;
    std::condition_variable wake;  // to the writer: a job, urgency or stop
    std::condition_variable done;  // to the main thread: a job finished
    // There is one job slot. hasJob covers the time until the writer takes the job, busy the time
    // from there to its outcome; the writer is idle when both are false.
    bool hasJob = false;
    bool busy = false;
    bool urgent = false;
    bool stop = false;
    Job job;
    std::vector<Outcome> outcomes;
    std::thread thread;
    std::atomic<int> writes{0};
    std::atomic<int> mainThreadWrites{0};
    std::thread::id mainThread;  // set before the writer thread starts

    // The writing thread's own.
    uint64_t lastEpoch = 0;
    std::string lastText;  // what the last write of that epoch put in the file
    // Compared by pointer: after a copy was kept but the write failed, the retry carries the same
    // pointer and does not keep a second copy.
    std::shared_ptr<const std::string> keptFirst;
    Clock::time_point lastStart{};

    // Runs without the lock. Each failure returns before lastText is updated, so a retry with the
    // same values is not mistaken for a file that already holds them.
    Outcome process(const Job& j) {
        Outcome o;
        o.generation = j.generation;
        o.urgent = j.urgent;
        lastStart = Clock::now();
        std::string text = serialize(j.entries);
        // The epoch must match too: after a load the file may differ from what was last written,
        // so equal text alone proves nothing.
        if (j.epoch == lastEpoch && text == lastText) {
            o.ok = true;  // the file holds these values already
            return o;
        }
        if (j.keepFirst && j.keepFirst != keptFirst) {
            std::string name = j.storage->keepCopy(*j.keepFirst, &o.error);
            if (name.empty()) {
                // Leaving before replace() keeps the old file, with the entries that could not be
                // read, in place until a copy of it exists.
                o.error = "keep a copy of the entries dropped, " + o.error;
                return o;
            }
            keptFirst = j.keepFirst;
            o.kept = j.keepFirst;
            o.keptAs = name;
        }
        o.error = j.storage->replace(text);
        if (!o.error.empty()) return o;
        lastEpoch = j.epoch;
        lastText = std::move(text);
        o.ok = o.wrote = true;
        ++writes;
        if (std::this_thread::get_id() == mainThread) ++mainThreadWrites;
        return o;
    }

    // Holds the lock except while process() runs, so the main thread can hand over a newer job
    // during a slow write.
    void run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            wake.wait(lock, [this] { return hasJob || stop; });
            // Reached on stop with an empty slot; a job still waiting at a stop is written first.
            if (!hasJob) return;
            // Changes that may wait are written at most every kDeferredWriteSeconds.
            const auto due = lastStart + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(kDeferredWriteSeconds));
            // The job stays in its slot during this wait, so a newer one can replace it and
            // several changes end in one write.
            wake.wait_until(lock, due, [this] { return urgent || stop; });
            Job j = std::move(job);
            hasJob = false;
            urgent = false;
            // Set under the same lock that cleared hasJob; with a gap between the two,
            // waitForWriter() could take the writer for idle before the file is written.
            busy = true;
            lock.unlock();
            Outcome o = process(j);
            lock.lock();
            busy = false;
            // Stored before the notification and under the lock, so a woken main thread finds the
            // outcome in collect().
            outcomes.push_back(std::move(o));
            done.notify_all();
        }
    }

    void startThread() {
        if (!thread.joinable()) thread = std::thread([this] { run(); });
    }

    // Finishes what was handed over, then ends the thread.
    void stopThread() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
            urgent = true;
        }
        wake.notify_one();
        thread.join();
        // The thread has ended, so no lock is needed; with the flags left set, a thread started
        // later would stop after its first job or sooner.
        stop = false;
        urgent = false;
    }
};

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

Settings::Settings() : threaded_(kHaveThreads) {
#if !(defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
    ::pthread_atfork(nullptr, nullptr, &Settings::forgetWriterAfterFork);
#endif
}

// Finishes a job already handed over, but does not hand over entries that are still dirty; close()
// does that.
Settings::~Settings() {
    if (writer_) {
        writer_->stopThread();
        delete writer_;
    }
}

// A forked child has only the thread that forked: the writer thread, its lock and its state
// stay behind in the parent. The child leaves them be and starts a writer of its own.
void Settings::forgetWriterAfterFork() {
    Settings& s = instance();
    // The old Writer is not deleted: its mutex may be held by a thread the child does not have,
    // and destroying a joinable std::thread ends the process.
    s.writer_ = nullptr;
    // The child cannot learn how a job under way in the parent ended, so it counts its values as
    // unsaved.
    if (s.saves_ && s.opened_) s.dirty_ = true;
}

std::string Settings::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored. With HOME unset or empty too, the path starts at the
    // current directory.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    return base + "/velkarion/settings.xml";
}

Settings::OpenResult Settings::open(const std::string& path) {
    // Must come before path_ changes, as messages about the old file use it. Changes that no
    // flush() asked for are not written here, and load() then discards them.
    if (opened_) finishFlushes();
    path_ = path;
    opened_ = true;
    flushCount_ = 0;
    mainThreadWaits_ = 0;
    if (writer_) {
        writer_->writes = 0;
        writer_->mainThreadWrites = 0;
    }
    load();
    return inUse_ ? OpenResult::InUse : OpenResult::Opened;
}

const std::string& Settings::path() {
    ensureOpen();
    return path_;
}

bool Settings::savesToFile() {
    ensureOpen();
    return saves_;
}

void Settings::ensureOpen() {
    if (!opened_) open(path_.empty() ? defaultPath() : path_);
}

void Settings::reload() {
    ensureOpen();
    // A write still under way could replace the file after it was read, leaving memory and disk
    // apart.
    finishFlushes();
    load();
}

// Clearing the flags keeps the emptiness itself from being written. After a later set(), the next
// write holds just what was set since this call.
void Settings::clearInMemory() {
    entries_.clear();
    plain_.clear();
    dirty_ = throughDirty_ = flushRequested_ = false;
}

void Settings::inMemoryOnly(const std::string& why) {
    saves_ = false;
    logLevel(LogLevel::Error,
             "settings file %s %s; it is left as it is, and progress is kept in memory only",
             path_.c_str(), why.c_str());
}

void Settings::setAside(const std::string& why) {
    // saves_ is already false when another running copy has the file, which must then not be
    // renamed under it.
    if (!saves_) {
        logLevel(LogLevel::Error, "settings file %s %s; starting from defaults", path_.c_str(),
                 why.c_str());
        return;
    }
    std::string aside = storage_->setAside();
    logLevel(LogLevel::Error, "settings file %s %s; kept as %s; starting from defaults",
             path_.c_str(), why.c_str(),
             aside.empty() ? "(rename failed, left in place)" : aside.c_str());
}

void Settings::load() {
    entries_.clear();
    plain_.clear();
    dirty_ = throughDirty_ = flushRequested_ = failing_ = false;
    dropped_.reset();
    saves_ = true;
    inUse_ = false;
    // Makes the writer's remembered text invalid, so the first write after a load reaches the
    // storage even when the values are the same.
    ++epoch_;
    if (!storage_) storage_ = std::make_shared<SettingsFile>();
    const SettingsStorage::Opened opened = storage_->open(path_);
    switch (opened.kind) {
        case SettingsStorage::Opened::Kind::Untouchable:
            inMemoryOnly(opened.why);
            return;
        case SettingsStorage::Opened::Kind::InUse:
            inUse_ = true;
            saves_ = false;
            logLevel(LogLevel::Error,
                     "settings file %s is in use by another running copy of the game; nothing "
                     "will be written to it",
                     path_.c_str());
            // The values are still read, so the player sees the stored ones, while saves_ keeps
            // this copy from writing.
            break;
        case SettingsStorage::Opened::Kind::Writable:
            break;
    }
    readFile();
    // The file may change under the store while it runs: the next flush writes.
    if (saves_) dirty_ = true;
}

void Settings::readFile() {
    SettingsStorage::Read read = storage_->read(kMaxFileBytes);
    switch (read.kind) {
        case SettingsStorage::Read::Kind::Nothing:
            return;  // a first start: nothing stored yet
        case SettingsStorage::Read::Kind::Failed:
            inMemoryOnly(read.why);
            return;
        case SettingsStorage::Read::Kind::TooLarge:
            setAside("is larger than " + std::to_string(kMaxFileBytes / 1024) +
                     " kB, more than the game ever stores");
            return;
        case SettingsStorage::Read::Kind::Bytes:
            break;
    }
    const std::string& text = read.bytes;
    TiXmlDocument doc;
    doc.Parse(readableXml(text).c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = doc.RootElement();
    // The parser gets a C string and would stop at a NUL, losing what follows without an error;
    // such a file is therefore treated as unreadable.
    if (doc.Error() || !root || std::strcmp(root->Value(), "settings") != 0 ||
        text.find('\0') != std::string::npos) {
        setAside("could not be read");
        return;
    }
    // Becomes true for whatever a rewrite from entries_ would lose, so that the original bytes are
    // kept aside before the first replacement.
    bool dropped = false;
    // Beside the root, only the declaration survives a write.
    for (const TiXmlNode* n = doc.FirstChild(); n; n = n->NextSibling())
        if (n != root && !n->ToDeclaration()) dropped = true;
    for (const TiXmlNode* n = root->FirstChild(); n; n = n->NextSibling()) {
        const TiXmlElement* e = n->ToElement();
        if (!e) {
            logLevel(LogLevel::Warning, "settings file %s: skipped what is not an entry (line %d)",
                     path_.c_str(), n->Row());
            dropped = true;
            continue;
        }
        char tag = typeTag(e->Value());
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        bool valid = tag && key && value;
        // The parsed results are thrown away: the entry is stored as text, and this check ensures
        // that the getters can parse it later.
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
            dropped = true;
            continue;
        }
        int attributes = 0;
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) ++attributes;
        if (e->FirstChild() || attributes != 2) {
            logLevel(LogLevel::Warning,
                     "settings file %s: entry <%s key=\"%s\"> (line %d) read without what it "
                     "holds besides its key and value",
                     path_.c_str(), e->Value(), key, e->Row());
            dropped = true;
        }
        // Booleans are kept in their canonical spelling, whatever the file said.
        std::string text = value;
        // Turns "1" into "true", so that a later setBool(key, true) compares equal in set() and
        // causes no write.
        if (tag == 'b') {
            bool b = false;
            parseBool(value, &b);
            text = b ? "true" : "false";
        }
        std::vector<Value>& values = entries_[key];
        bool seen = false;
        for (const Value& v : values) seen = seen || v.tag == tag;
        if (seen) {
            // The first of each type wins; a key read as another type reads its own.
            logLevel(LogLevel::Warning,
                     "settings file %s: skipped entry <%s key=\"%s\"> (line %d), a second one "
                     "of that key and type",
                     path_.c_str(), e->Value(), key, e->Row());
            dropped = true;
            continue;
        }
        values.push_back(Value{tag, text});
        // The plain view shows the first type read. With an int "1" and then a string "x" under
        // one key, it holds "1" while getString() returns "x".
        if (values.size() == 1) plain_[key] = text;
    }
    // Moved as the last step because `text` refers to these bytes. A store that does not save
    // replaces nothing and needs no copy.
    if (dropped && saves_) dropped_ = std::make_shared<const std::string>(std::move(read.bytes));
}

// Looks `key` up as type `tag`; null when absent or stored with another type (logged once).
static const Settings::Value* lookup(const Settings::Entries& entries, const std::string& key,
                                     char tag) {
    auto it = entries.find(key);
    if (it == entries.end() || it->second.empty()) return nullptr;
    for (const Settings::Value& v : it->second)
        if (v.tag == tag) return &v;
    logOnce("settings-type:" + key + ":" + tag,
            "settings key \"" + key + "\" is stored as " + typeName(it->second.front().tag) +
                " but read as " + typeName(tag) + "; using the default");
    return nullptr;
}

// A missing key, or one stored under other types only, gives the default; the other getters work
// the same way.
bool Settings::getBool(const std::string& key, bool defaultValue) {
    ensureOpen();
    const Value* v = lookup(entries_, key, 'b');
    bool b = defaultValue;
    if (v) parseBool(v->text, &b);
    return b;
}

int Settings::getInt(const std::string& key, int defaultValue) {
    ensureOpen();
    const Value* v = lookup(entries_, key, 'i');
    int i = defaultValue;
    if (v) parseInt(v->text, &i);
    return i;
}

float Settings::getFloat(const std::string& key, float defaultValue) {
    ensureOpen();
    const Value* v = lookup(entries_, key, 'f');
    float f = defaultValue;
    if (v) parseFloat(v->text, &f);
    return f;
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) {
    ensureOpen();
    const Value* v = lookup(entries_, key, 's');
    return v ? v->text : defaultValue;
}

void Settings::set(const std::string& key, char tag, const std::string& text) {
    ensureOpen();
    std::vector<Value>& values = entries_[key];
    // An unchanged value leaves dirty_ alone, so setting it every frame costs no write. A key with
    // values of two types does not match and is reduced to one below.
    if (values.size() == 1 && values[0].tag == tag && values[0].text == text) return;
    values.assign(1, Value{tag, text});
    plain_[key] = text;
    dirty_ = true;
    // Decided at the time of the change: a function installed later does not mark keys already
    // set.
    if (writeThrough_ && writeThrough_(key)) throughDirty_ = true;
}

void Settings::setBool(const std::string& key, bool value) {
    set(key, 'b', value ? "true" : "false");
}

void Settings::setInt(const std::string& key, int value) {
    set(key, 'i', std::to_string(value));
}

void Settings::setFloat(const std::string& key, float value) {
    // A value that is not finite would be refused by parseFloat() at the next start and its entry
    // dropped; the previous value is kept instead.
    if (!std::isfinite(value)) {
        assertLog(false, "Settings::setFloat(\"" + key + "\") with a value that is not finite");
        return;
    }
    set(key, 'f', formatFloat(value));
}

void Settings::setString(const std::string& key, const std::string& value) {
    // XML cannot carry a NUL character: the text is cut there.
    set(key, 's', value.substr(0, value.find('\0')));
}

// True for a value of any type, so a typed getter may still return its default for this key.
bool Settings::has(const std::string& key) {
    ensureOpen();
    return entries_.count(key) != 0;
}

// The reference is to the live map, whose content changes with later calls to set(), load() and
// clearInMemory().
const std::map<std::string, std::string>& Settings::values() {
    ensureOpen();
    return plain_;
}

// With no function set, each flush() on a store that saves writes and waits. With one, flush()
// waits only after a change to a key the function accepts.
void Settings::setWriteThrough(bool (*isWriteThroughKey)(const std::string& key)) {
    writeThrough_ = isWriteThroughKey;
}

void Settings::setStorage(std::shared_ptr<SettingsStorage> storage) {
    // Earlier requests go to the storage they were made for before it is closed.
    if (opened_) finishFlushes();
    if (storage_) storage_->close();
    storage_ = storage ? std::move(storage) : std::make_shared<SettingsFile>();
    // Read from the new storage at the next open, or at the next use under the same name.
    opened_ = false;
}

// Runs inside collect(), on the thread that calls Settings, and once for a batch of outcomes in
// which at least one replaced the file.
void Settings::setOnWritten(std::function<void()> callback) {
    onWritten_ = std::move(callback);
}

void Settings::setWriterThread(bool on) {
    if (!kHaveThreads) on = false;
    if (on == threaded_) return;
    // The job must end and its outcome be collected before the switch, because process() may
    // afterwards run on the other thread with the same unlocked fields.
    waitForWriter();
    collect();
    if (writer_) writer_->stopThread();
    threaded_ = on;
}

int Settings::writeCount() const {
    return writer_ ? writer_->writes.load() : 0;
}

bool Settings::writerIdle() const {
    if (!writer_) return true;
    std::lock_guard<std::mutex> lock(writer_->m);
    return !writer_->hasJob && !writer_->busy;
}

int Settings::writesOnMainThread() const {
    return writer_ ? writer_->mainThreadWrites.load() : 0;
}

void Settings::handOver(bool urgent) {
    if (!writer_) {
        writer_ = new Writer;
        writer_->mainThread = std::this_thread::get_id();
    }
    Writer& w = *writer_;
    Writer::Job job;
    job.generation = ++handed_;
    job.epoch = epoch_;
    job.entries = entries_;
    job.storage = storage_;
    job.keepFirst = dropped_;
    job.urgent = urgent;
    // Cleared before the result is known, so that changes made during the write count as new;
    // collect() raises dirty_ again if the write fails.
    dirty_ = throughDirty_ = flushRequested_ = false;
    if (!threaded_) {
        Writer::Outcome o = w.process(job);
        w.outcomes.push_back(std::move(o));
        return;
    }
    w.startThread();
    {
        std::lock_guard<std::mutex> lock(w.m);
        // May overwrite a job not yet taken. Nothing is lost, since each job holds the full set of
        // entries, but the replaced one gives no outcome.
        w.job = std::move(job);
        w.hasJob = true;
        w.urgent = w.urgent || urgent;
    }
    w.wake.notify_one();
}

// Returns at once when there is no thread or nothing to wait for, so mainThreadWaits_ counts real
// waits. The outcomes are left for collect().
void Settings::waitForWriter() {
    if (!writer_ || !writer_->thread.joinable()) return;
    Writer& w = *writer_;
    std::unique_lock<std::mutex> lock(w.m);
    if (!w.hasJob && !w.busy) return;
    ++mainThreadWaits_;
    // Ends the writer's pause between deferred writes; without it the main thread could be held
    // for the rest of that interval.
    w.urgent = true;
    w.wake.notify_one();
    w.done.wait(lock, [&w] { return !w.hasJob && !w.busy; });
}

void Settings::collect() {
    if (!writer_) return;
    Writer& w = *writer_;
    std::vector<Writer::Outcome> got;
    {
        std::lock_guard<std::mutex> lock(w.m);
        // Taken out under the lock so that logging and the callback below run without holding up
        // the writer.
        got.swap(w.outcomes);
    }
    bool wrote = false;
    // Outcomes come in the order of writing, so failing_ ends as the latest one says. A failed job
    // raises dirty_ only if no newer one was handed over: if job 4 fails while handed_ is 5, job 5
    // already carries the values.
    for (const Writer::Outcome& o : got) {
        if (o.kept) {
            // A load since then may have put another file's bytes in dropped_, which still need
            // their own copy.
            if (o.kept == dropped_) dropped_.reset();
            logLevel(LogLevel::Warning,
                     "settings file %s: the entries that could not be read are dropped; the file "
                     "as it was is kept as %s",
                     path_.c_str(), o.keptAs.c_str());
        }
        if (o.ok) {
            failing_ = false;
            wrote = wrote || o.wrote;
            continue;
        }
        // Said for every write the game waited for, and once for a run of coalesced ones.
        if (o.urgent || !failing_)
            logLevel(LogLevel::Error,
                     "settings file %s could not be written (%s); values kept in memory",
                     path_.c_str(), o.error.c_str());
        failing_ = true;
        // Not on disk: the next flush tries again.
        if (o.generation == handed_) dirty_ = true;
    }
    if (wrote && onWritten_) onWritten_();
}

void Settings::finishFlushes() {
    if (saves_ && flushRequested_ && dirty_) handOver(true);
    waitForWriter();
    collect();
}

// Returns false when nothing can be saved. On the waiting path the result is that of the write; on
// the deferred path it tells whether the last collected write failed, not what becomes of this
// request.
bool Settings::flush() {
    ensureOpen();
    bool ok = false;
    if (!saves_) {
        ok = false;
    } else if (!writeThrough_ || throughDirty_) {
        // Writes all entries, so deferred changes go out along with the key that forced the wait.
        ok = sync();
    } else {
        if (dirty_) flushRequested_ = true;
        ok = !failing_;
    }
    if (ok) ++flushCount_;
    return ok;
}

// Waits even when nothing is dirty, because a deferred job may still be under way and its result
// belongs in the answer. Before the first open there is nothing to save, which counts as success.
bool Settings::sync() {
    if (!opened_) return true;
    if (!saves_) return false;
    if (dirty_) handOver(true);
    waitForWriter();
    collect();
    return !failing_;
}

void Settings::endOfFrame() {
    if (!opened_) return;
    // Dirty entries without a request stay in memory until a flush() asks for them. threaded_ is
    // tested before lastStart is read, since with a writer thread that field belongs to it.
    if (saves_ && flushRequested_ && dirty_) {
        // Without a writer thread the interval is kept here.
        const bool due = threaded_ || !writer_ ||
                         Clock::now() - writer_->lastStart >=
                             std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(kDeferredWriteSeconds));
        if (due) handOver(false);
    } else if (!dirty_) {
        flushRequested_ = false;
    }
    // Also runs in frames that hand nothing over, so the outcome of an earlier deferred write is
    // logged and reported without anyone waiting for it.
    collect();
}

// The storage is closed last, after the final write and the end of the thread that uses it.
// opened_ stays true, so the getters keep answering from memory, while saves_ set to false stops
// further writes until the next open() or reload().
void Settings::close() {
    if (!opened_) return;
    sync();
    if (writer_) writer_->stopThread();
    collect();
    if (storage_) storage_->close();
    saves_ = false;
}

}  // namespace s2d
