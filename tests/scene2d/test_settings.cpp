// The settings store: typed values, the XML file, atomic flushes, corrupt files kept aside,
// paths it may not replace, the lock, entries that cannot be read, the size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <tinyxml.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

using s2d::Settings;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

// The tests share one process-wide store, so SetUp points it at settings.xml in the test's own
// temporary folder before each of them. A test changes values in memory, writes them with flush(),
// and then uses reopen() to see what really reached the disk. Opening a file also takes a lock
// beside it, which is why folder listings contain settings.xml.lock. A test may leave the store on
// another path, because the next SetUp moves it on.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::instance().open(path()); }
    std::string path() const { return dir_.file("settings.xml"); }
    Settings& store() { return Settings::instance(); }
    // Reads the file back into memory from scratch.
    void reopen() {
        // Memory is emptied first, so whatever is found afterwards came from the file. Values that
        // were not flushed are lost here.
        store().clearInMemory();
        store().open(path());
    }
    // Entries beside the settings file whose name starts with `prefix`.
    std::vector<std::string> entriesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& n : dir_.list())
            if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
        return out;
    }
    TempDir dir_;
};

TEST_F(SettingsTest, MissingFileIsAnEmptyStoreOfDefaults) {
    // A missing file is the normal first start, so opening it must not log anything.
    s2d::LogCapture quiet;
    reopen();
    EXPECT_TRUE(quiet.lines().empty());
    EXPECT_TRUE(store().values().empty());
    EXPECT_FALSE(store().has("diamond_count"));
    EXPECT_EQ(store().getInt("diamond_count", 500), 500);
    EXPECT_TRUE(store().getBool("audio_on", true));
    EXPECT_FLOAT_EQ(store().getFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(store().getString("name", "pilot"), "pilot");
    // Reading does not create the file: only the lock beside it is there.
    EXPECT_EQ(dir_.list(), std::vector<std::string>{"settings.xml.lock"});
}

TEST_F(SettingsTest, RoundTripThroughTheFile) {
    store().setInt("diamond_count", 1234);
    // The two ends of the int range catch a conversion that overflows or loses the sign on its way
    // through text.
    store().setInt("low", INT_MIN);
    store().setInt("high", INT_MAX);
    store().setBool("audio_on", false);
    store().setBool("open_pass_0", true);
    // 0.1 has no exact binary form, so the text in the file needs enough digits to give the same
    // float back. The next value adds a sign and an exponent.
    store().setFloat("volume", 0.1f);
    store().setFloat("tiny", -3.25e-7f);
    store().setString("name", "ace");
    store().setString("empty", "");
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(store().flushCount(), 1);

    reopen();
    EXPECT_EQ(store().getInt("diamond_count", 0), 1234);
    EXPECT_EQ(store().getInt("low", 0), INT_MIN);
    EXPECT_EQ(store().getInt("high", 0), INT_MAX);
    EXPECT_FALSE(store().getBool("audio_on", true));
    EXPECT_TRUE(store().getBool("open_pass_0", false));
    EXPECT_EQ(store().getFloat("volume", 0), 0.1f);  // bit for bit
    EXPECT_EQ(store().getFloat("tiny", 0), -3.25e-7f);
    EXPECT_EQ(store().getString("name", ""), "ace");
    EXPECT_TRUE(store().has("empty"));
    EXPECT_EQ(store().getString("empty", "default"), "");

    // One element per key, named after its type.
    TiXmlDocument doc;
    // Reads the file with the XML library directly, so the format is checked without relying on
    // the store's own reader.
    ASSERT_TRUE(doc.LoadFile(path().c_str()));
    TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "settings");
    TiXmlElement* found = nullptr;
    // Searches by key, which leaves the order of the elements open. The null check comes first
    // because building a std::string from a null pointer is not allowed.
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        if (e->Attribute("key") && std::string(e->Attribute("key")) == "diamond_count") found = e;
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Value(), "int");
    EXPECT_STREQ(found->Attribute("value"), "1234");
}

TEST_F(SettingsTest, AFlushOfUnchangedValuesDoesNotRewriteTheFile) {
    // Each step: what is done before the flush, and whether the file is written again.
    const struct {
        const char* what;
        // Goes through Settings::instance() because these lambdas capture nothing and so cannot
        // reach the fixture's store().
        std::function<void()> change;
        bool writes;
    } steps[] = {
        {"first flush", [] { Settings::instance().setInt("life_count", 1); }, true},
        {"nothing changed", [] {}, false},
        {"the same value set again", [] { Settings::instance().setInt("life_count", 1); }, false},
        {"a new value", [] { Settings::instance().setInt("life_count", 2); }, true},
        {"a new key", [] { Settings::instance().setBool("audio_on", true); }, true},
        {"back to an earlier value", [] { Settings::instance().setInt("life_count", 1); }, true},
        {"the file read again", [] { Settings::instance().reload(); }, true},
    };
    // Counts on from the present value, so the test does not depend on it starting at 0.
    int flushes = store().flushCount();
    // The rows build on each other and their order matters. "Back to an earlier value" has to
    // write because the file then holds 2, and the comparison is with what was written last, not
    // with everything written before.
    for (const auto& s : steps) {
        const int writes = store().writeCount();
        s.change();
        ASSERT_TRUE(store().flush()) << s.what;
        // A flush that finds nothing to write still succeeds and is counted. Only writeCount()
        // tells whether the file was written.
        EXPECT_EQ(store().flushCount(), ++flushes) << s.what;
        EXPECT_EQ(store().writeCount() - writes, s.writes ? 1 : 0) << s.what;
    }
    // A file removed behind the store's back is written again after the store reads the folder.
    ASSERT_EQ(std::remove(dir_.file("settings.xml").c_str()), 0);
    store().reload();
    // With its file gone, the reload leaves the store empty. These are the same two values that
    // were written last, so a store that still compared with its memory of the old file would skip
    // the write and the file would stay missing.
    store().setInt("life_count", 1);
    store().setBool("audio_on", true);
    ASSERT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getInt("life_count", 0), 1);
    EXPECT_TRUE(store().getBool("audio_on", false));
}

TEST_F(SettingsTest, ValuesAreSortedText) {
    store().setInt("b", 7);
    store().setBool("a", true);
    store().setString("c", "x y");
    std::map<std::string, std::string> expected{{"a", "true"}, {"b", "7"}, {"c", "x y"}};
    EXPECT_EQ(store().values(), expected);
    store().setInt("a", 3);  // a key changes type when written with another setter
    EXPECT_EQ(store().values().at("a"), "3");
}

TEST_F(SettingsTest, KeyOfAnotherTypeReadsAsTheDefault) {
    store().setInt("skill_count", 5);
    // Looks like a number but was stored as a string. The stored type decides, not the text, so
    // getInt gives the default.
    store().setString("label", "12");
    s2d::LogCapture log;
    EXPECT_TRUE(store().getBool("skill_count", true));
    EXPECT_EQ(store().getString("skill_count", "none"), "none");
    EXPECT_EQ(store().getInt("label", -1), -1);
    EXPECT_TRUE(log.contains("\"skill_count\" is stored as int but read as bool"));
    // Reading with the wrong type leaves the stored value as it was.
    EXPECT_EQ(store().getInt("skill_count", 0), 5);
}

TEST_F(SettingsTest, SpecialCharactersInKeysAndValues) {
    // Markup characters and quotes have to be escaped in an attribute, line breaks and outer
    // spaces have to survive, and text that already looks like an entity, such as "&amp;", has to
    // come back as typed and not decoded once more.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a<b>&c", "x<y>&z"},
        {"quote\"d", "it's \"quoted\""},
        {"apos'", "&amp; stays literal"},
        {"lines", "one\ntwo\r\nthree\tfour"},
        {" spaced ", "  leading and trailing  "},
        {"中文键", "水晶 ✓"},
        {"entity", "&#x41; &lt;"},
    };
    for (const auto& kv : cases) store().setString(kv.first, kv.second);
    ASSERT_TRUE(store().flush());
    reopen();
    for (const auto& kv : cases) {
        EXPECT_TRUE(store().has(kv.first)) << kv.first;
        EXPECT_EQ(store().getString(kv.first, "?"), kv.second) << kv.first;
    }
    // The same number of entries as written, so no two keys were merged and none was added.
    EXPECT_EQ(store().values().size(), cases.size());
}

struct CorruptCase {
    const char* what;
    // A std::string and not a C string, because one case contains zero bytes and needs its full
    // length.
    std::string contents;
};

TEST_F(SettingsTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    const CorruptCase cases[] = {
        {"not xml", "diamond_count=9999"},
        {"unclosed element", "<settings><int key=\"diamond_count\" value=\"9\"></settings>"},
        {"wrong root", "<config><int key=\"diamond_count\" value=\"9\"/></config>"},
        {"empty file", ""},
        {"cut short", "<?xml version=\"1.0\"?>\n<settings>\n  <int key=\"diamond_count\" va"},
        {"zeros after a good start",
         std::string("<settings><int key=\"diamond_count\" value=\"9\"/></settings>") +
             std::string(64, '\0')},
    };
    std::vector<std::string> keptContents;
    for (const CorruptCase& c : cases) {
        // Each case is written under the same name, which works because the bad file before it has
        // been moved away.
        ASSERT_TRUE(dir_.write("settings.xml", c.contents));
        s2d::LogCapture log;
        reopen();
        // Holds for the case with the good start too: the entry before the zeros is not used, the
        // file is rejected as a whole.
        EXPECT_TRUE(store().values().empty()) << c.what;
        EXPECT_EQ(store().getInt("diamond_count", 500), 500) << c.what;
        EXPECT_TRUE(log.contains("could not be read; kept as " + path() + ".corrupt-")) << c.what;
        EXPECT_TRUE(log.contains("starting from defaults")) << c.what;
        EXPECT_TRUE(readFile(path()).empty()) << c.what << ": the file should have moved";
        keptContents.push_back(c.contents);
    }
    // Every bad file is still there, none overwritten by the next (same second or not).
    std::vector<std::string> kept = entriesStartingWith("settings.xml.corrupt-");
    ASSERT_EQ(kept.size(), keptContents.size());
    // Compares by content, because the names end in a suffix the test does not know. A multiset
    // also notices if one of the files was lost or kept twice.
    std::multiset<std::string> seen, expected(keptContents.begin(), keptContents.end());
    for (const std::string& k : kept) seen.insert(readFile(dir_.file(k)));
    EXPECT_EQ(seen, expected);

    // The game carries on: the next flush writes a good file again.
    store().setInt("diamond_count", 10);
    ASSERT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getInt("diamond_count", 0), 10);
}

TEST_F(SettingsTest, BadEntriesAreSkippedAndTheRestKept) {
    ASSERT_TRUE(dir_.write("settings.xml",
                           "<settings>"
                           "<int key=\"a\" value=\"12x\"/>"
                           "<int key=\"b\" value=\"3\"/>"
                           "<bool key=\"c\" value=\"maybe\"/>"
                           "<float key=\"d\" value=\"1.5\"/>"
                           "<bool key=\"f\" value=\"1\"/>"
                           "<colour key=\"e\" value=\"red\"/>"
                           "<int value=\"4\"/>"
                           "<int key=\"big\" value=\"99999999999\"/>"
                           "</settings>"));
    s2d::LogCapture log;
    reopen();
    // "12x" is refused for its trailing letter, "maybe" is no bool, and 99999999999 does not fit
    // an int (at most 2147483647) and is dropped, not clamped. A bool given as 1 is accepted and
    // shown as "true".
    std::map<std::string, std::string> expected{{"b", "3"}, {"d", "1.5"}, {"f", "true"}};
    EXPECT_EQ(store().values(), expected);
    EXPECT_TRUE(log.contains("skipped entry <int key=\"a\">"));
    // The XML itself is well formed, so the file stays in place; single bad entries do not make it
    // corrupt.
    EXPECT_TRUE(entriesStartingWith("settings.xml.corrupt-").empty());
}

TEST_F(SettingsTest, FailedFlushKeepsValuesInMemory) {
    // A regular file where the folder should be: the folder cannot be made.
    ASSERT_TRUE(dir_.write("blocker", "file"));
    s2d::LogCapture log;
    store().open(dir_.file("blocker/sub/settings.xml"));
    store().setInt("diamond_count", 42);
    EXPECT_FALSE(store().flush());
    // Only successful flushes are counted.
    EXPECT_EQ(store().flushCount(), 0);
    EXPECT_TRUE(log.contains("could not be written"));
    EXPECT_EQ(store().getInt("diamond_count", 0), 42);
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileIsLeftAlone) {
    // Writing a file below settings.xml makes a folder of that name.
    ASSERT_TRUE(dir_.write("settings.xml/inside.txt", "keep me"));
    s2d::LogCapture log;
    reopen();
    EXPECT_TRUE(log.contains("is not a file"));
    EXPECT_TRUE(store().values().empty());
    EXPECT_EQ(readFile(dir_.file("settings.xml/inside.txt")), "keep me");
    EXPECT_TRUE(entriesStartingWith("settings.xml.corrupt-").empty());
    store().setInt("a", 1);
    // Saving would mean replacing the folder, so the flush has to report failure, while the value
    // can still be set.
    EXPECT_FALSE(store().flush());
}

TEST_F(SettingsTest, FlushMakesMissingFolders) {
    store().open(dir_.file("a/b/settings.xml"));
    store().setBool("audio_on", true);
    ASSERT_TRUE(store().flush());
    store().clearInMemory();
    // Not reopen(), which would go back to path() and read a different file. reload() stays with
    // the one opened here.
    store().reload();
    EXPECT_TRUE(store().getBool("audio_on", false));
}

TEST_F(SettingsTest, LeftoverTemporaryFilesAreNotTheSettingsFile) {
    store().setInt("generation", 1);
    ASSERT_TRUE(store().flush());
    // What a flush killed before its rename leaves behind.
    ASSERT_TRUE(dir_.write("settings.xml.tmp-Ab12Cd",
                           "<settings><int key=\"generation\" value=\"2\"/></settings>"));
    // The first leftover is complete and has a higher number, so it must not be taken as the newer
    // state. This one is cut short, and must not be treated as a corrupt settings file either.
    ASSERT_TRUE(dir_.write("settings.xml.tmp-Zz99Yy", "<settings><int key=\"gen"));
    reopen();
    EXPECT_EQ(store().getInt("generation", 0), 1);
    EXPECT_TRUE(entriesStartingWith("settings.xml.corrupt-").empty());
    // Opening the store removed both leftovers.
    EXPECT_TRUE(entriesStartingWith("settings.xml.tmp-").empty());
}

// --- files the store may not replace ---

// The type of what is at `path` (0 when nothing is), and where a link there points.
struct Node {
    mode_t type = 0;
    std::string linkText;
    // Compares kind and link text only. A file replaced by another regular file would still be
    // equal.
    bool operator==(const Node& o) const { return type == o.type && linkText == o.linkText; }
};
Node nodeAt(const std::string& path) {
    Node n;
    struct stat st;
    // Looks at the entry itself without following a link, so a link to a FIFO is seen as a link. A
    // failed call leaves the type at 0.
    if (::lstat(path.c_str(), &st) != 0) return n;
    // Keeps the file type and drops the permission bits.
    n.type = st.st_mode & S_IFMT;
    if (S_ISLNK(st.st_mode)) {
        char buf[4096];
        ssize_t len = ::readlink(path.c_str(), buf, sizeof buf);
        // readlink() does not end the text with a zero, so the length it returns is what marks the
        // end.
        if (len > 0) n.linkText.assign(buf, static_cast<std::size_t>(len));
    }
    return n;
}

int countLines(const s2d::LogCapture& log, const std::string& fragment) {
    int n = 0;
    // Counts lines that contain the text, not occurrences: each line adds 0 or 1.
    for (const std::string& line : log.lines()) n += line.find(fragment) != std::string::npos;
    return n;
}

TEST_F(SettingsTest, WhatIsNoRegularFileIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& path)> make;  // beside it: path + "-fifo"
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"a socket",
         [](const std::string& p) {
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
             // Binding creates the entry in the file system, and it remains after the descriptor
             // is closed. The result is kept in ok so that the descriptor is closed either way.
             bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
             ::close(fd);
             return ok;
         }},
        // Where this may be made (as root): a twin of /dev/null.
        {"a device",
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         }},
        {"a link to a FIFO",
         [](const std::string& p) {
             // The link text is a bare name, which is resolved from the folder the link is in, so
             // it finds the FIFO made beside it.
             return ::mkfifo((p + "-fifo").c_str(), 0600) == 0 &&
                    ::symlink("settings.xml-fifo", p.c_str()) == 0;
         }},
        {"a link to nothing",
         [](const std::string& p) { return ::symlink("gone", p.c_str()) == 0; }},
        {"a link to itself",
         [](const std::string& p) { return ::symlink("settings.xml", p.c_str()) == 0; }},
    };
    for (const Case& c : cases) {
        // A folder for each case, so the listing taken before the store opens contains only what
        // make() put there.
        TempDir here;
        const std::string path = here.file("settings.xml");
        if (!c.make(path)) {
            // Making a device node needs privileges, so that case alone may fail and be passed
            // over. For every other case this assertion ends the test.
            ASSERT_STREQ(c.what, "a device") << "could not make " << c.what;
            continue;  // no device nodes for this user
        }
        const Node before = nodeAt(path);
        const std::vector<std::string> entries = here.list();
        s2d::LogCapture log;
        store().open(path);
        EXPECT_FALSE(store().savesToFile()) << c.what;
        store().setInt("diamond_count", 700);
        // Repeated flushes, then sync() and endOfFrame(), are so many chances to repeat the
        // warning or to replace the entry. The checks below expect one warning and an untouched
        // entry.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(store().flush()) << c.what;
        EXPECT_FALSE(store().sync()) << c.what;
        store().endOfFrame();
        EXPECT_EQ(store().getInt("diamond_count", 0), 700) << c.what << ": kept in memory";
        EXPECT_EQ(countLines(log, "progress is kept in memory only"), 1) << c.what << ": said once";
        EXPECT_TRUE(nodeAt(path) == before) << c.what << " was replaced";
        // The whole listing has to match, which rules out a lock file and a temporary file as well
        // as a copy set aside.
        EXPECT_EQ(here.list(), entries) << c.what << ": nothing written beside it";
    }
}

// As root the permissions stop nobody: the open is tried by a child that gave its rights up.
TEST_F(SettingsTest, AFileThatCannotBeOpenedIsLeftAsItIs) {
    const std::string saved = "<settings><int key=\"diamond_count\" value=\"4321\"/></settings>";
    ASSERT_TRUE(dir_.write("settings.xml", saved));
    // No permissions at all, so opening fails for an ordinary user.
    ASSERT_EQ(::chmod(path().c_str(), 0), 0);
    // With a writable folder the child would be able to rename a new file over the old one. It is
    // the store that has to hold back, not the file system that stops it.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);  // the folder itself stays writable
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // A failed expectation in the child would not reach the parent, so each check has an exit code
    // of its own. _exit() also skips destructors and exit handlers, leaving the cleanup of the
    // test to the parent.
    if (pid == 0) {
        // The group is changed first, because after setuid() the process no longer has the right
        // to do it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        s2d::LogCapture log;
        Settings& s = Settings::instance();
        s.open(path());
        if (s.savesToFile()) ::_exit(11);
        if (!log.contains("could not be opened (Permission denied)")) ::_exit(12);
        if (!log.contains("it is left as it is, and progress is kept in memory only")) ::_exit(13);
        s.setInt("diamond_count", 1);
        if (s.flush() || s.sync()) ::_exit(14);
        if (s.getInt("diamond_count", 0) != 1) ::_exit(15);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code to read, so this is checked before the code is.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the _exit codes in the child";
    ::chmod(path().c_str(), 0600);
    EXPECT_EQ(readFile(path()), saved);
    EXPECT_TRUE(entriesStartingWith("settings.xml.corrupt-").empty());
    EXPECT_TRUE(entriesStartingWith("settings.xml.tmp-").empty());
}

TEST_F(SettingsTest, ALinkToAFileIsFollowedAndItsTargetReplaced) {
    ASSERT_TRUE(dir_.write("real/settings.xml",
                           "<settings><int key=\"diamond_count\" value=\"600\"/></settings>"));
    const std::string link = dir_.file("link.xml");
    ASSERT_EQ(::symlink("real/settings.xml", link.c_str()), 0);
    store().open(link);
    EXPECT_TRUE(store().savesToFile());
    EXPECT_EQ(store().getInt("diamond_count", 0), 600);
    store().setInt("diamond_count", 650);
    ASSERT_TRUE(store().flush());
    // The flush has to replace the file the link points to. Renaming onto the link's own path
    // would turn the link into a regular file and leave the real one with the old value.
    EXPECT_EQ(nodeAt(link).linkText, "real/settings.xml") << "the link stays a link";
    EXPECT_NE(readFile(dir_.file("real/settings.xml")).find("650"), std::string::npos);
    // (settings.xml.lock is the lock of the file SetUp opened.)
    EXPECT_EQ(dir_.list(), (std::vector<std::string>{"link.xml", "real", "settings.xml.lock"}));
    // The lock lies beside the real file, so a store opened through the link and one opened on the
    // file itself meet at the same lock.
    EXPECT_EQ(dir_.list("real"), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}));
}

// --- one file, one writer ---

// Whether another open file can take the lock on `lockPath` now (it is let go at once).
bool lockIsFree(const std::string& lockPath) {
    // A flock() lock belongs to the open file description, so this separate open conflicts with a
    // lock held elsewhere in the same process. No second process is needed to test it.
    int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    // Without a lock file that can be opened, nobody is taken to hold the lock.
    if (fd < 0) return true;
    // LOCK_NB makes the attempt return at once; without it the test would wait for the store to
    // let go. Closing the descriptor gives up a lock won here.
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST_F(SettingsTest, AFileIsLockedWhileItIsOpen) {
    const std::string lock = path() + ".lock";
    EXPECT_FALSE(lockIsFree(lock)) << "held since SetUp";
    store().open(dir_.file("other.xml"));
    EXPECT_TRUE(lockIsFree(lock)) << "let go for the next file";
    EXPECT_FALSE(lockIsFree(dir_.file("other.xml.lock")));
    store().open(path());
    store().reload();
    EXPECT_FALSE(lockIsFree(lock)) << "a reload keeps it";
    store().close();
    EXPECT_TRUE(lockIsFree(lock)) << "closed";
}

TEST_F(SettingsTest, AFileAnotherCopyHoldsIsReadButNeverWritten) {
    const std::string saved = "<settings><int key=\"diamond_count\" value=\"9\"/></settings>";
    ASSERT_TRUE(dir_.write("settings.xml", saved));
    // What the other copy has in flight.
    ASSERT_TRUE(dir_.write("settings.xml.tmp-Ab12Cd", "<settings"));
    // SetUp left the store holding the lock on path(). Opening another file releases it, so that
    // the descriptor below can take it.
    store().open(dir_.file("elsewhere.xml"));
    int other = ::open((path() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    // This descriptor plays the other running copy. It holds the lock until it is closed near the
    // end of the test.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    s2d::LogCapture log;
    // In use is not a failure to read: the saved values are loaded as usual, and only writing is
    // refused.
    EXPECT_EQ(store().open(path()), Settings::OpenResult::InUse);
    EXPECT_TRUE(log.contains("is in use by another running copy of the game"));
    EXPECT_EQ(store().getInt("diamond_count", 0), 9);
    store().setInt("diamond_count", 10);
    EXPECT_FALSE(store().flush());
    EXPECT_FALSE(store().sync());
    EXPECT_EQ(readFile(path()), saved);
    // An ordinary open clears such leftovers, but here the file may belong to a write still going
    // on, so it has to stay.
    EXPECT_EQ(entriesStartingWith("settings.xml.tmp-").size(), 1u) << "the other copy's file";

    ::close(other);  // the other copy ends
    // The lock ended with the descriptor, so the same path now opens for writing as well.
    EXPECT_EQ(store().open(path()), Settings::OpenResult::Opened);
    EXPECT_TRUE(store().savesToFile());
}

// --- entries that cannot be read ---

TEST_F(SettingsTest, ReadingThatDropsAnythingKeepsTheFileAsItWas) {
    struct Case {
        const char* what;
        std::string entries;
        // What the store holds after opening, as text by key.
        std::map<std::string, std::string> read;
        // True when the file contains something the store cannot write back. That includes a
        // comment or an additional attribute, which spoil no value but would vanish with the next
        // write.
        bool dropsSomething;
    };
    const Case cases[] = {
        {"a value that is no number",
         R"(<int key="a" value="12x"/><int key="b" value="3"/>)",
         {{"b", "3"}},
         true},
        {"an unknown type",
         R"(<colour key="e" value="red"/><int key="b" value="3"/>)",
         {{"b", "3"}},
         true},
        {"an entry without a key",
         R"(<int value="4"/><int key="b" value="3"/>)",
         {{"b", "3"}},
         true},
        {"nested elements",
         R"(<int key="a" value="1"><int key="b" value="2"/></int>)",
         {{"a", "1"}},
         true},
        {"an attribute more", R"(<int key="a" value="1" note="mine"/>)", {{"a", "1"}}, true},
        {"a comment", R"(<!-- my crystals --><int key="a" value="1"/>)", {{"a", "1"}}, true},
        {"text between entries", R"(<int key="a" value="1"/>stray)", {{"a", "1"}}, true},
        {"a key twice", R"(<int key="a" value="1"/><int key="a" value="2"/>)", {{"a", "1"}}, true},
        {"nothing dropped",
         R"(<int key="a" value="1"/><bool key="f" value="1"/>)",
         {{"a", "1"}, {"f", "true"}},
         false},
    };
    for (const Case& c : cases) {
        TempDir here;
        const std::string path = here.file("settings.xml");
        // Looks in this case's folder; the fixture's entriesStartingWith() searches dir_ and would
        // find nothing here.
        auto kept = [&here] {
            std::vector<std::string> out;
            for (const std::string& n : here.list())
                if (n.rfind("settings.xml.corrupt-", 0) == 0) out.push_back(n);
            return out;
        };
        const std::string original = "<settings>" + c.entries + "</settings>";
        ASSERT_TRUE(here.write("settings.xml", original));
        s2d::LogCapture log;
        store().open(path);
        EXPECT_EQ(store().values(), c.read) << c.what;
        EXPECT_TRUE(kept().empty()) << c.what << ": nothing is kept before a write";
        store().setInt("written", 1);
        ASSERT_TRUE(store().flush()) << c.what;
        // A second, different value forces a second write, which shows that the copy is made once
        // and not with each write.
        store().setInt("written", 2);
        ASSERT_TRUE(store().flush()) << c.what;
        if (!c.dropsSomething) {
            EXPECT_TRUE(kept().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(kept().size(), 1u) << c.what << ": one copy, before the first write only";
        // The copy has to be the file as it was before the first write, byte for byte, including
        // the parts the store dropped.
        EXPECT_EQ(readFile(here.file(kept()[0])), original) << c.what;
        EXPECT_TRUE(log.contains("the file as it was is kept as " + here.file(kept()[0])))
            << c.what;
        // The file written holds what was read: reading it again drops nothing.
        store().open(path);
        store().setInt("written", 3);
        ASSERT_TRUE(store().flush());
        EXPECT_EQ(kept().size(), 1u) << c.what;
    }
}

TEST_F(SettingsTest, OfAKeyTwiceTheFirstOfTheTypeItIsReadAsWins) {
    ASSERT_TRUE(dir_.write("settings.xml", R"(<settings>
        <string key="diamond_count" value="lots"/>
        <int key="diamond_count" value="900"/>
        <int key="diamond_count" value="5"/>
        <bool key="flag" value="true"/>
        <int key="flag" value="3"/>
        </settings>)"));
    s2d::LogCapture log;
    reopen();
    // getInt passes over the string entry and takes the first int, 900 and not 5, while getString
    // finds "lots" under the same key.
    EXPECT_EQ(store().getInt("diamond_count", 0), 900);
    EXPECT_EQ(store().getString("diamond_count", ""), "lots");
    EXPECT_TRUE(store().getBool("flag", false));
    EXPECT_EQ(store().getInt("flag", 0), 3);
    EXPECT_EQ(store().values().at("diamond_count"), "lots") << "the first in the file";
    // Written again as read; a key set again holds only the type it was set with.
    store().setInt("diamond_count", 901);
    ASSERT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getInt("diamond_count", 0), 901);
    EXPECT_EQ(store().getString("diamond_count", "none"), "none");
    // This key was not set again, so both of its entries, the bool and the int, went through the
    // write and came back.
    EXPECT_TRUE(store().getBool("flag", false));
    EXPECT_EQ(store().getInt("flag", 0), 3);
}

TEST_F(SettingsTest, AFileLargerThanTheGameEverWritesIsSetAside) {
    // The padding sits between head and tail, and diamond_count comes after it. The value 77 can
    // therefore be found only if the file was read to its end.
    const std::string head = "<settings><string key=\"pad\" value=\"";
    const std::string tail = "\"/><int key=\"diamond_count\" value=\"77\"/></settings>";
    struct Case {
        const char* what;
        long size;
        bool read;
    };
    // The limit itself is still accepted and one byte more is not. The last size, 100 * 1048576
    // bytes, is far beyond it.
    for (const Case& c : {Case{"at the limit", Settings::kMaxFileBytes, true},
                          Case{"a byte more", Settings::kMaxFileBytes + 1, false},
                          Case{"100 MB", 100L << 20, false}}) {
        // Fills up exactly the bytes that head and tail leave, so the file has the size the case
        // names.
        const std::size_t padding = static_cast<std::size_t>(c.size) - head.size() - tail.size();
        ASSERT_TRUE(dir_.write("settings.xml", head + std::string(padding, 'x') + tail));
        s2d::LogCapture log;
        reopen();
        EXPECT_EQ(store().getInt("diamond_count", 500), c.read ? 77 : 500) << c.what;
        EXPECT_EQ(log.contains("is larger than 1024 kB"), !c.read) << c.what;
        EXPECT_EQ(readFile(path()).empty(), !c.read) << c.what << ": set aside";
    }
    // One for each of the two files that were too large; the one at the limit stayed in place.
    EXPECT_EQ(entriesStartingWith("settings.xml.corrupt-").size(), 2u);
}

// Remembers an environment variable and puts it back when the scope ends, so changes made in a
// test do not reach the tests after it.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        // Copied at once, because a later setenv() may make the pointer from getenv() invalid.
        if (v) old_ = v;
    }
    ~EnvGuard() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the guard, as a string literal does.
    const char* name_;
    // Tells a variable that was not set from one set to an empty value, since the first has to be
    // removed again and not set.
    bool had_ = false;
    std::string old_;
};

TEST(SettingsPath, DefaultPathFollowsXdgThenHome) {
    // Both guards are made before the first setenv(), while the variables still have the values to
    // be restored.
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    ::setenv("HOME", "/home/pilot", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    // HOME is set as well at this point, so this shows that an absolute XDG_DATA_HOME comes first.
    EXPECT_EQ(Settings::defaultPath(), "/data/xdg/velkarion/settings.xml");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/velkarion/settings.xml");
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/velkarion/settings.xml");
    ::unsetenv("XDG_DATA_HOME");
    // With the variable removed altogether, the path is built from HOME and the usual .local/share
    // below it.
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/velkarion/settings.xml");
}

}  // namespace
