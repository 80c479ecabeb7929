// File access: names are resolved inside the resource roots only, in root order.
#include <gtest/gtest.h>

#include <thread>

#include "scene2d/assets/FileUtils.h"
#include "support/TempDir.h"

using s2d::FileUtils;

namespace {

struct NameCase {
    const char* name;
    bool safe;
};

// The rule looks at whole path components and does not work out where the path leads:
// "music/../music/bg.ogg" would stay inside and is refused all the same. A single dot component
// passes. An empty name, a leading slash and a backslash are refused.
const NameCase kNames[] = {
    {"scripts/pass1.lua", true},
    {"a.png", true},
    {"music/../music/bg.ogg", false},
    {"./scripts/enemy.d", true},
    {"..hidden/file", true},  // a component that merely starts with two dots
    {"file..", true},
    {"...", true},
    {"..", false},
    {"../secret", false},
    {"scripts/..", false},
    {"a/../../etc/passwd", false},
    {"/etc/passwd", false},
    {"", false},
    {"..\\secret", false},
    {"scripts\\pass1.lua", false},
};

// FileUtils is one shared instance, so what a test changes in it would leak into the next one. The
// fixture puts two roots with a clashing shared.txt in place, and a third folder that is never
// made a root.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the first ASSERT: TearDown also runs after a failed SetUp and must then
        // have the real paths to put back.
        saved_ = FileUtils::instance().searchPaths();
        ASSERT_TRUE(first_.write("shared.txt", "first"));
        ASSERT_TRUE(second_.write("shared.txt", "second"));
        ASSERT_TRUE(second_.write("only/second.txt", "only in the second root"));
        ASSERT_TRUE(outside_.write("secret.txt", "outside"));
        // The order matters: first_ has to come before second_ for the tests that expect "first".
        FileUtils::instance().setSearchPaths({first_.path(), second_.path()});
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths(saved_);
        FileUtils::instance().setVariant("");
    }

    testsupport::TempDir first_, second_, outside_;
    std::vector<std::string> saved_;
};

TEST(FileUtilsNames, SafeAndUnsafeNames) {
    for (const NameCase& c : kNames) EXPECT_EQ(FileUtils::isSafeName(c.name), c.safe) << c.name;
    // The length of 3 keeps the zero byte inside the string. Built from the bare literal it would
    // end at "a", a name that passes, and this is why the case is not in the table.
    EXPECT_FALSE(FileUtils::isSafeName(std::string("a\0b", 3)));
}

TEST_F(FileUtilsTest, FirstRootWins) {
    std::string text;
    ASSERT_TRUE(FileUtils::instance().getStringFromFile("shared.txt", text));
    EXPECT_EQ(text, "first");
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("shared.txt"), first_.file("shared.txt"));

    // second_ is already listed behind first_; passing true moves it ahead, so the same name now
    // gives the other file.
    FileUtils::instance().addSearchPath(second_.path(), true);
    ASSERT_TRUE(FileUtils::instance().getStringFromFile("shared.txt", text));
    EXPECT_EQ(text, "second");
}

TEST_F(FileUtilsTest, LaterRootsAreSearched) {
    std::vector<uint8_t> data;
    ASSERT_TRUE(FileUtils::instance().getFileData("only/second.txt", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "only in the second root");
    EXPECT_TRUE(FileUtils::instance().isFileExist("only/second.txt"));
}

TEST_F(FileUtilsTest, MissingFileAndFolders) {
    // Filled beforehand to show that a failed read empties the caller's string instead of leaving
    // old text in it.
    std::string text = "stale";
    EXPECT_FALSE(FileUtils::instance().getStringFromFile("nope.txt", text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(FileUtils::instance().isFileExist("nope.txt"));
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("nope.txt"), "");
    // A folder is not a file.
    EXPECT_FALSE(FileUtils::instance().isFileExist("only"));
}

// The relative name is built from the last part of the outside folder's path: for /tmp/c it is
// "../c/secret.txt". The file does exist, so a failure here comes from the refused name and not
// from a missing file. The absolute path to the same file must fail too.
TEST_F(FileUtilsTest, RefusedNamesDoNotReachOutside) {
    // The outside folder sits beside the roots: climbing up from a root would find it.
    std::string up = "../" + outside_.path().substr(outside_.path().rfind('/') + 1) + "/secret.txt";
    std::string text;
    EXPECT_FALSE(FileUtils::instance().getStringFromFile(up, text));
    EXPECT_FALSE(FileUtils::instance().getStringFromFile(outside_.file("secret.txt"), text));
    EXPECT_EQ(FileUtils::instance().fullPathForFilename(outside_.file("secret.txt")), "");
}

// The language folder: searched first in every root, then the roots themselves.
TEST_F(FileUtilsTest, VariantFolderComesFirst) {
    // The English shared.txt is put in the second root alone. A search that finished the first
    // root before going on would return "first", so this file shows that the variant folder is
    // tried in both roots before any plain name.
    ASSERT_TRUE(second_.write("lang/en/shared.txt", "english in the second root"));
    ASSERT_TRUE(first_.write("lang/en/only/first.txt", "english only"));
    FileUtils& files = FileUtils::instance();
    struct Case {
        const char* variant;
        const char* name;
        const char* text;  // null: not found
    };
    // A file missing from the variant folder falls back to the plain roots, as does a variant
    // folder that does not exist. The reverse does not hold: with no variant set, "only/first.txt"
    // is not found although lang/en has it.
    const std::vector<Case> cases = {
        {"", "shared.txt", "first"},
        {"lang/en", "shared.txt", "english in the second root"},
        {"lang/en", "only/second.txt", "only in the second root"},
        {"lang/en", "only/first.txt", "english only"},
        {"", "only/first.txt", nullptr},
        {"lang/fr", "shared.txt", "first"},
        {"../outside", "shared.txt", "first"},  // a refused folder is no folder
    };
    for (const Case& c : cases) {
        files.setVariant(c.variant);
        std::string text;
        EXPECT_EQ(files.getStringFromFile(c.name, text), c.text != nullptr)
            << c.variant << " " << c.name;
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.variant << " " << c.name;
        }
    }
    // Rests on the last row above: setting the refused "../outside" left the variant empty rather
    // than keeping "lang/fr" from the row before.
    EXPECT_EQ(files.variant(), "");
    // The folder is passed in, so the answer does not depend on the current variant, which is
    // empty here. There is no fallback either: a file that lies just in the plain root counts as
    // absent.
    EXPECT_TRUE(files.hasVariantFile("shared.txt", "lang/en"));
    EXPECT_TRUE(files.hasVariantFile("only/first.txt", "lang/en"));
    EXPECT_FALSE(files.hasVariantFile("only/second.txt", "lang/en"));
    EXPECT_FALSE(files.hasVariantFile("shared.txt", ""));
    EXPECT_FALSE(files.hasVariantFile("../shared.txt", "lang/en"));
}

// en.po lies in both roots but is expected once, and the folder lang/en is not listed beside the
// files. A missing folder and a refused name both give an empty list.
TEST_F(FileUtilsTest, ListsTheFilesOfAFolderInEveryRoot) {
    ASSERT_TRUE(first_.write("lang/en.po", "a"));
    ASSERT_TRUE(second_.write("lang/fr.po", "b"));
    ASSERT_TRUE(second_.write("lang/en.po", "c"));
    ASSERT_TRUE(second_.write("lang/en/picture.png", "d"));  // in a folder below: not listed
    FileUtils& files = FileUtils::instance();
    EXPECT_EQ(files.listFiles("lang"), (std::vector<std::string>{"en.po", "fr.po"}));
    EXPECT_EQ(files.listFiles("lang/en"), (std::vector<std::string>{"picture.png"}));
    EXPECT_TRUE(files.listFiles("nothing").empty());
    EXPECT_TRUE(files.listFiles("../lang").empty());
}

// Workers read while the main thread changes the roots (the first root stays first).
TEST_F(FileUtilsTest, ReadsFromSeveralThreads) {
    std::vector<std::thread> readers;
    // One counter for each thread. The threads write to different elements and the vector is not
    // resized, so the counters need no lock.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        readers.emplace_back([t, &good] {
            for (int i = 0; i < 200; ++i) {
                std::string text;
                if (FileUtils::instance().getStringFromFile("shared.txt", text) && text == "first")
                    ++good[t];
            }
        });
    }
    // The roots switch between {first_} and {first_, second_}. Both lists find shared.txt in
    // first_, so a reader that sees either one whole reads "first", and all 200 reads must
    // succeed.
    for (int i = 0; i < 200; ++i) {
        FileUtils::instance().setSearchPaths({first_.path()});
        FileUtils::instance().addSearchPath(second_.path());
    }
    // The counters are read after the joins, when no thread writes to them any more; TearDown also
    // must not change the paths under a running reader.
    for (std::thread& r : readers) r.join();
    for (int g : good) EXPECT_EQ(g, 200);
}

}  // namespace
