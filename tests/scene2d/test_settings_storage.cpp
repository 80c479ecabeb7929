// The settings store on a storage a host supplies: what it reads at open, what it is asked to
// set aside or keep, what it is handed to write, and that the disk is never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"
#include "scene2d/services/SettingsStorage.h"
#include "support/TempDir.h"

using s2d::Settings;
using s2d::SettingsStorage;
using testsupport::TempDir;

namespace {

// Holds the bytes in memory and notes every call, in order.
class MemoryStorage : public SettingsStorage {
public:
    // The answers a test scripts for this storage. They are looked at on each call, so a change
    // made between two calls takes effect from the next one.
    Opened::Kind openAs = Opened::Kind::Writable;
    Read::Kind readAs = Read::Kind::Bytes;
    bool failReplace = false;

    // No bytes are looked at here: the kind comes straight from openAs, and the name is only
    // noted, so a test can check what it was asked to open.
    Opened open(const std::string& name) override {
        note("open " + name);
        Opened o;
        o.kind = openAs;
        if (openAs == Opened::Kind::Untouchable) o.why = "is the host's and not to be replaced";
        return o;
    }
    Read read(long maxBytes) override {
        // Noted before the lock below is taken, because note() locks m_ itself and a std::mutex
        // must not be locked twice by one thread.
        note("read");
        Read r;
        r.kind = readAs;
        if (readAs == Read::Kind::Failed) r.why = "could not be read (the host said no)";
        if (readAs == Read::Kind::Bytes) {
            std::lock_guard<std::mutex> lock(m_);
            // Only a read set to answer Bytes is refined: no content turns it into Nothing, too
            // much into TooLarge, and bytes are handed over only if neither applied. A test can
            // also force TooLarge through readAs with a short content.
            if (stored_.empty()) r.kind = Read::Kind::Nothing;
            if (static_cast<long>(stored_.size()) > maxBytes) r.kind = Read::Kind::TooLarge;
            if (r.kind == Read::Kind::Bytes) r.bytes = stored_;
        }
        return r;
    }
    // Moves the content away: afterwards nothing is stored until the next replace(). The name
    // carries the number of entries so far, so the first call on a fresh storage returns aside-1.
    std::string setAside() override {
        note("setAside");
        std::lock_guard<std::mutex> lock(m_);
        aside_.push_back(stored_);
        stored_.clear();
        return "aside-" + std::to_string(aside_.size());
    }
    // Keeps the bytes the caller passes in, not stored_, and leaves stored_ as it is. It shares
    // aside_ and its numbering with setAside().
    std::string keepCopy(const std::string& original, std::string*) override {
        note("keepCopy");
        std::lock_guard<std::mutex> lock(m_);
        aside_.push_back(original);
        return "kept-" + std::to_string(aside_.size());
    }
    // An empty result means success, any other text is the reason for the failure. A failed call
    // is still noted and leaves the old content in place.
    std::string replace(const std::string& bytes) override {
        note("replace");
        std::lock_guard<std::mutex> lock(m_);
        if (failReplace) return "write: the host's store is full";
        stored_ = bytes;
        return std::string();
    }
    void close() override { note("close"); }

    // Seeds the content without a note, so that preparing a test does not show up in calls() or
    // count().
    void store(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_);
        stored_ = bytes;
    }
    std::string stored() {
        std::lock_guard<std::mutex> lock(m_);
        return stored_;
    }
    // A copy made under the lock, so the caller can walk through it even if another thread adds
    // entries meanwhile.
    std::vector<std::string> aside() {
        std::lock_guard<std::mutex> lock(m_);
        return aside_;
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(m_);
        return calls_;
    }
    // Counts exact matches only. An open is noted together with its name, so count("open") would
    // give 0.
    int count(const std::string& call) {
        int n = 0;
        for (const std::string& c : calls()) n += c == call;
        return n;
    }

private:
    void note(const std::string& call) {
        std::lock_guard<std::mutex> lock(m_);
        calls_.push_back(call);
    }
    std::mutex m_;
    std::string stored_;
    std::vector<std::string> aside_;
    std::vector<std::string> calls_;
};

// Settings is one instance for the whole process, so each test installs a fresh storage and takes
// it off again at the end.
class SettingsStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage_ = std::make_shared<MemoryStorage>();
        store().setStorage(storage_);
    }
    // Runs while dir_ still exists. The storage comes off first, so the open that follows is not
    // asked of this test's storage.
    void TearDown() override {
        store().setStorage(nullptr);
        store().open(dir_.file("after.xml"));
    }
    Settings& store() { return Settings::instance(); }
    // A path inside the temporary folder although the bytes live in memory: a store that wrote to
    // disk after all would leave something for dir_.list() to find.
    std::string name() const { return dir_.file("settings.xml"); }
    // The values in memory are dropped first, so what a test reads afterwards must have come from
    // the storage.
    void reopen() {
        store().clearInMemory();
        store().open(name());
    }
    std::shared_ptr<MemoryStorage> storage_;
    TempDir dir_;
};

TEST_F(SettingsStorageTest, ValuesGoToTheHostsStorageAndComeBackFromIt) {
    storage_->store(R"(<settings><int key="diamond_count" value="700"/></settings>)");
    reopen();
    EXPECT_EQ(store().getInt("diamond_count", 0), 700);
    store().setInt("diamond_count", 950);
    store().setBool("open_pass_2", true);
    ASSERT_TRUE(store().sync());
    const std::string written = storage_->stored();
    // Compared as exact text: the store writes a space before the closing slash, which the seeded
    // XML above does not have.
    EXPECT_NE(written.find(R"(<int key="diamond_count" value="950" />)"), std::string::npos)
        << written;
    EXPECT_NE(written.find(R"(<bool key="open_pass_2" value="true" />)"), std::string::npos)
        << written;
    reopen();
    EXPECT_EQ(store().getInt("diamond_count", 0), 950);
    EXPECT_TRUE(store().getBool("open_pass_2", false));
    // The name is the host's to interpret: nothing appears on the disk under it.
    EXPECT_EQ(storage_->calls().front(), "open " + name());
    EXPECT_TRUE(dir_.list().empty());
}

// What the store does with each answer of open() and read().
TEST_F(SettingsStorageTest, EachAnswerOfTheStorageLeadsToItsOwnCourse) {
    using Opened = SettingsStorage::Opened::Kind;
    using Read = SettingsStorage::Read::Kind;
    // The rows below fill these fields by position, so a new field needs its value at the same
    // place in every row.
    struct Case {
        const char* what;
        Opened opened;
        Read read;
        std::string stored;
        bool reads;       // read() is asked at all
        bool setAside;    // what was stored goes aside
        bool keepsCopy;   // the bytes read are kept before the first write
        bool writes;      // a change reaches the storage
        // 42 shows that the stored value was read, 5 that the store had none and the caller's
        // default was returned.
        int diamonds;     // what the store reads for diamond_count (default 5)
        const char* log;  // a part of the log line at open
    };
    const std::string good = R"(<settings><int key="diamond_count" value="42"/></settings>)";
    // The value "?" is no integer, so that entry is skipped while 42 beside it is still read.
    const std::string oneBad =
        R"(<settings><int key="diamond_count" value="42"/><int key="x" value="?"/></settings>)";
    // Similar rows differ in what may be lost. Content that is too large goes aside and writing
    // goes on, but after a failed read nothing is moved or written. The same broken text is set
    // aside when the storage is writable and left alone when it is in use elsewhere.
    const Case cases[] = {
        {"a good file", Opened::Writable, Read::Bytes, good, true, false, false, true, 42, ""},
        {"nothing stored yet", Opened::Writable, Read::Bytes, "", true, false, false, true, 5, ""},
        {"one bad entry", Opened::Writable, Read::Bytes, oneBad, true, false, true, true, 42,
         "skipped entry <int key=\"x\">"},
        {"not XML", Opened::Writable, Read::Bytes, "diamond_count=42", true, true, false, true, 5,
         "could not be read; kept as aside-1"},
        {"too large", Opened::Writable, Read::TooLarge, good, true, true, false, true, 5,
         "is larger than 1024 kB"},
        {"a read that fails", Opened::Writable, Read::Failed, good, true, false, false, false, 5,
         "could not be read (the host said no); it is left as it is"},
        {"in use elsewhere", Opened::InUse, Read::Bytes, good, true, false, false, false, 42,
         "in use by another running copy"},
        {"in use and unreadable", Opened::InUse, Read::Bytes, "diamond_count=42", true, false,
         false, false, 5, "starting from defaults"},
        {"untouchable", Opened::Untouchable, Read::Bytes, good, false, false, false, false, 5,
         "is the host's and not to be replaced; it is left as it is"},
    };
    for (const Case& c : cases) {
        // A new storage for every row, so the call counts and the aside numbering start from zero.
        auto storage = std::make_shared<MemoryStorage>();
        storage->openAs = c.opened;
        storage->readAs = c.read;
        storage->store(c.stored);
        store().setStorage(storage);
        s2d::LogCapture log;
        store().clearInMemory();
        const Settings::OpenResult opened = store().open(name());
        EXPECT_EQ(opened == Settings::OpenResult::InUse, c.opened == Opened::InUse) << c.what;
        EXPECT_EQ(storage->count("read"), c.reads ? 1 : 0) << c.what;
        EXPECT_EQ(store().getInt("diamond_count", 5), c.diamonds) << c.what;
        if (*c.log)
            EXPECT_TRUE(log.contains(c.log)) << c.what << ": no log line with \"" << c.log << "\"";
        else
            EXPECT_TRUE(log.lines().empty()) << c.what << ": a quiet open";

        // 77 differs from both 42 and 5, so it is a real change in every row; setting an equal
        // value would give the store nothing to write.
        store().setInt("diamond_count", 77);
        EXPECT_EQ(store().sync(), c.writes) << c.what;
        EXPECT_EQ(store().savesToFile(), c.writes) << c.what;
        EXPECT_EQ(storage->count("setAside"), c.setAside ? 1 : 0) << c.what;
        EXPECT_EQ(storage->count("keepCopy"), c.keepsCopy ? 1 : 0) << c.what;
        EXPECT_EQ(storage->count("replace"), c.writes ? 1 : 0) << c.what;
        // What went aside, or was kept, is the bytes as they were stored.
        const std::vector<std::string> none, stored{c.stored};
        // Both setAside() and keepCopy() add to aside_, and no row expects both, so one comparison
        // with one entry or none covers the two.
        EXPECT_EQ(storage->aside(), c.setAside || c.keepsCopy ? stored : none) << c.what;
        if (c.keepsCopy) {
            // Kept before anything replaced it.
            const std::vector<std::string> calls = storage->calls();
            // A missing call would give end() here; the counts checked above are what show that
            // both calls were made.
            const auto kept = std::find(calls.begin(), calls.end(), "keepCopy");
            const auto replaced = std::find(calls.begin(), calls.end(), "replace");
            EXPECT_LT(kept - calls.begin(), replaced - calls.begin()) << c.what;
        }
        const std::string now = storage->stored();
        if (c.writes) {
            EXPECT_NE(now.find(R"(value="77")"), std::string::npos) << c.what << ": " << now;
        } else {
            EXPECT_EQ(now, c.stored) << c.what << ": a storage it may not write was changed";
        }
    }
}

TEST_F(SettingsStorageTest, AFailedReplaceIsSaidAndTriedAgain) {
    reopen();
    storage_->failReplace = true;
    s2d::LogCapture log;
    store().setInt("diamond_count", 300);
    EXPECT_FALSE(store().sync());
    EXPECT_TRUE(log.contains("could not be written (write: the host's store is full)"));
    EXPECT_EQ(store().getInt("diamond_count", 0), 300);

    // No value is set again before this sync, so it succeeds in writing 300 only if the failed
    // write left the change pending.
    storage_->failReplace = false;
    EXPECT_TRUE(store().sync());
    EXPECT_NE(storage_->stored().find(R"(value="300")"), std::string::npos);
}

TEST_F(SettingsStorageTest, ChangingTheStorageFinishesTheWritesAskedForAndReadsTheNewOne) {
    // Installed on an open store: the flush asked for reaches the old storage first.
    store().setWriteThrough([](const std::string&) { return false; });
    reopen();
    store().setInt("diamond_count", 123);
    // The flush reports success although the storage has not been given the value. No frame ends
    // in this test and sync() is not called, so only the change of storage can bring 123 out.
    ASSERT_TRUE(store().flush());  // coalesced: not written yet
    auto next = std::make_shared<MemoryStorage>();
    next->store(R"(<settings><int key="diamond_count" value="9"/></settings>)");
    store().setStorage(next);
    store().setWriteThrough(nullptr);
    EXPECT_NE(storage_->stored().find(R"(value="123")"), std::string::npos);
    EXPECT_EQ(storage_->count("close"), 1);
    // 9 and not 123: the values of the new storage take the place of those in memory, and the test
    // did not have to open the store again.
    EXPECT_EQ(store().getInt("diamond_count", 0), 9);
    EXPECT_EQ(next->calls().front(), "open " + name());
}

}  // namespace
