// The settings store: typed values, the XML file, atomic flushes, corrupt files kept aside.
#include <gtest/gtest.h>
#include <tinyxml.h>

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

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::instance().open(path()); }
    std::string path() const { return dir_.file("settings.xml"); }
    Settings& store() { return Settings::instance(); }
    // Reads the file back into memory from scratch.
    void reopen() {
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
    s2d::LogCapture quiet;
    reopen();
    EXPECT_TRUE(quiet.lines().empty());
    EXPECT_TRUE(store().values().empty());
    EXPECT_FALSE(store().has("diamond_count"));
    EXPECT_EQ(store().getInt("diamond_count", 500), 500);
    EXPECT_TRUE(store().getBool("audio_on", true));
    EXPECT_FLOAT_EQ(store().getFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(store().getString("name", "pilot"), "pilot");
    // Reading does not create the file.
    EXPECT_TRUE(dir_.list().empty());
}

TEST_F(SettingsTest, RoundTripThroughTheFile) {
    store().setInt("diamond_count", 1234);
    store().setInt("low", INT_MIN);
    store().setInt("high", INT_MAX);
    store().setBool("audio_on", false);
    store().setBool("open_pass_0", true);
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
    ASSERT_TRUE(doc.LoadFile(path().c_str()));
    TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "settings");
    TiXmlElement* found = nullptr;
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
    int flushes = store().flushCount();
    for (const auto& s : steps) {
        const int writes = store().writeCount();
        s.change();
        ASSERT_TRUE(store().flush()) << s.what;
        EXPECT_EQ(store().flushCount(), ++flushes) << s.what;
        EXPECT_EQ(store().writeCount() - writes, s.writes ? 1 : 0) << s.what;
    }
    // A file removed behind the store's back is written again after the store reads the folder.
    ASSERT_EQ(std::remove(dir_.file("settings.xml").c_str()), 0);
    store().reload();
    store().setInt("life_count", 1);
    store().setBool("audio_on", true);
    ASSERT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getInt("life_count", 0), 1);
    EXPECT_TRUE(store().getBool("audio_on", false));
}

// The written-hook hears of every completed write, after the file holds the new values, and of
// nothing else: not of a flush with nothing new, nor of a write that failed.
TEST_F(SettingsTest, TheWrittenHookFollowsCompletedWritesOnly) {
    std::vector<std::string> seen;  // the file's text at each call
    store().setOnWritten([&] { seen.push_back(readFile(path())); });
    store().setInt("diamond_count", 7);
    ASSERT_TRUE(store().flush());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("\"7\""), std::string::npos) << "the file is in place when it is called";
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(seen.size(), 1u) << "nothing new, nothing written";

    ASSERT_TRUE(dir_.write("blocker", "file"));
    s2d::LogCapture log;
    store().open(dir_.file("blocker/sub/settings.xml"));
    store().setInt("diamond_count", 8);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(seen.size(), 1u) << "a failed write is not reported as written";
    store().setOnWritten(nullptr);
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
    store().setString("label", "12");
    s2d::LogCapture log;
    EXPECT_TRUE(store().getBool("skill_count", true));
    EXPECT_EQ(store().getString("skill_count", "none"), "none");
    EXPECT_EQ(store().getInt("label", -1), -1);
    EXPECT_TRUE(log.contains("\"skill_count\" is stored as int but read as bool"));
    EXPECT_EQ(store().getInt("skill_count", 0), 5);
}

TEST_F(SettingsTest, SpecialCharactersInKeysAndValues) {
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
    EXPECT_EQ(store().values().size(), cases.size());
}

struct CorruptCase {
    const char* what;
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
        ASSERT_TRUE(dir_.write("settings.xml", c.contents));
        s2d::LogCapture log;
        reopen();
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
    std::map<std::string, std::string> expected{{"b", "3"}, {"d", "1.5"}, {"f", "true"}};
    EXPECT_EQ(store().values(), expected);
    EXPECT_TRUE(log.contains("skipped entry <int key=\"a\">"));
    EXPECT_TRUE(entriesStartingWith("settings.xml.corrupt-").empty());
}

TEST_F(SettingsTest, FailedFlushKeepsValuesInMemory) {
    // A regular file where the folder should be: the folder cannot be made.
    ASSERT_TRUE(dir_.write("blocker", "file"));
    s2d::LogCapture log;
    store().open(dir_.file("blocker/sub/settings.xml"));
    store().setInt("diamond_count", 42);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(store().flushCount(), 0);
    EXPECT_TRUE(log.contains("could not be written"));
    EXPECT_EQ(store().getInt("diamond_count", 0), 42);
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileIsLeftAlone) {
    ASSERT_TRUE(dir_.write("settings.xml/inside.txt", "keep me"));
    s2d::LogCapture log;
    reopen();
    EXPECT_TRUE(log.contains("is not a file"));
    EXPECT_TRUE(store().values().empty());
    EXPECT_EQ(readFile(dir_.file("settings.xml/inside.txt")), "keep me");
    EXPECT_TRUE(entriesStartingWith("settings.xml.corrupt-").empty());
    store().setInt("a", 1);
    EXPECT_FALSE(store().flush());
}

TEST_F(SettingsTest, FlushMakesMissingFolders) {
    store().open(dir_.file("a/b/settings.xml"));
    store().setBool("audio_on", true);
    ASSERT_TRUE(store().flush());
    store().clearInMemory();
    store().reload();
    EXPECT_TRUE(store().getBool("audio_on", false));
}

TEST_F(SettingsTest, LeftoverTemporaryFilesAreNotTheSettingsFile) {
    store().setInt("generation", 1);
    ASSERT_TRUE(store().flush());
    // What a flush killed before its rename leaves behind.
    ASSERT_TRUE(dir_.write("settings.xml.tmp-Ab12Cd",
                           "<settings><int key=\"generation\" value=\"2\"/></settings>"));
    ASSERT_TRUE(dir_.write("settings.xml.tmp-Zz99Yy", "<settings><int key=\"gen"));
    reopen();
    EXPECT_EQ(store().getInt("generation", 0), 1);
    EXPECT_TRUE(entriesStartingWith("settings.xml.corrupt-").empty());
    EXPECT_TRUE(entriesStartingWith("settings.xml.tmp-").empty());
}

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (v) old_ = v;
    }
    ~EnvGuard() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(SettingsPath, DefaultPathFollowsXdgThenHome) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    ::setenv("HOME", "/home/pilot", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(Settings::defaultPath(), "/data/xdg/velkarion/settings.xml");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/velkarion/settings.xml");
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/velkarion/settings.xml");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/velkarion/settings.xml");
}

}  // namespace
