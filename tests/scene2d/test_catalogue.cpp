// The .po reader: what gettext translates is translated (contexts, continued strings, escapes,
// plural forms), what gettext leaves alone is left alone (fuzzy, empty, obsolete, the header),
// and a file that is not a .po file is refused with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene2d/services/Catalogue.h"

namespace {

const char* const kFile = R"po(# A translator's comment.
msgid ""
msgstr ""
"Project-Id-Version: velkarion\n"
"Language: en\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#. the pause menu
#: Classes/game/gameplay/PauseLayer.cpp:40
msgid "继续游戏"
msgstr "Resume"

msgctxt "art"
msgid "继续游戏"
msgstr "RESUME"

msgid "1.移动:按住屏幕"
"左右滑动"
msgstr "1. Move: hold the screen "
"and slide"

msgid "引号\"和\\反斜杠"
msgstr "tab\there\nnew line \"quoted\" \101"

#, fuzzy
msgid "模糊"
msgstr "Fuzzy guess"

#, c-format
msgid "空"
msgstr ""

msgid "一个"
msgid_plural "多个"
msgstr[0] "one"
msgstr[1] "many"

#~ msgid "旧的"
#~ msgstr "Old"
)po";

// Loads the sample once, then asks for each text through both find and translate, so the two
// lookups are held to the same answer.
TEST(Catalogue, TranslatesWhatGettextWould) {
    s2d::Catalogue c;
    std::string error;
    ASSERT_TRUE(c.loadPo(kFile, &error)) << error;
    struct Case {
        const char* context;
        const char* original;
        const char* expected;  // null: no translation
    };
    // The octal escape \101 is 65, the letter A. Continued strings are joined with nothing between
    // them, so the space before "and slide" comes from the end of the first piece. A context must
    // match exactly: "other" does not fall back to the entry without one.
    const std::vector<Case> cases = {
        {"", "继续游戏", "Resume"},
        {"art", "继续游戏", "RESUME"},
        {"other", "继续游戏", nullptr},
        {"", "1.移动:按住屏幕左右滑动", "1. Move: hold the screen and slide"},
        {"", "引号\"和\\反斜杠", "tab\there\nnew line \"quoted\" A"},
        {"", "模糊", nullptr},
        {"", "空", nullptr},
        {"", "一个", "one"},
        {"", "旧的", nullptr},
        {"", "", nullptr},
        {"", "未知", nullptr},
    };
    for (const Case& k : cases) {
        // find tells a missing translation apart by returning null; the fatal ASSERT below stops
        // the test before the pointer is read.
        const std::string* t = c.find(k.original, k.context);
        if (k.expected) {
            ASSERT_NE(t, nullptr) << k.original << " in '" << k.context << "'";
            EXPECT_EQ(*t, k.expected);
            EXPECT_EQ(c.translate(k.original, k.context), k.expected);
        } else {
            // Fuzzy, empty, obsolete and unknown texts look the same to a caller: null from find,
            // and the original text handed back by translate.
            EXPECT_EQ(t, nullptr) << k.original << " in '" << k.context << "'";
            EXPECT_EQ(c.translate(k.original, k.context), k.original);
        }
    }
    // Seven entries were read, less the fuzzy and the empty one: size counts usable translations,
    // while entries() keeps those two as well.
    EXPECT_EQ(c.size(), 5u);
    EXPECT_EQ(c.headerField("Language"), "en");
    EXPECT_EQ(c.headerField("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(c.headerField("Plural-Forms"), "nplurals=2; plural=(n != 1);");
    EXPECT_EQ(c.headerField("Last-Translator"), "");

    // Every entry but the header and the obsolete one, with its flags and line.
    ASSERT_EQ(c.entries().size(), 7u);
    EXPECT_EQ(c.entries()[0].original, "继续游戏");
    EXPECT_EQ(c.entries()[0].line, 11);
    EXPECT_EQ(c.entries()[1].context, "art");
    EXPECT_TRUE(c.entries()[4].fuzzy);
    EXPECT_FALSE(c.entries()[5].fuzzy);
    EXPECT_EQ(c.entries()[5].translation, "");
}

TEST(Catalogue, ReadsWindowsLineEndsAndAByteOrderMark) {
    s2d::Catalogue c;
    std::string error;
    // The hex escape ends at the m of msgid because m is no hex digit; a letter from a to f in
    // that place would be read as part of the last byte.
    ASSERT_TRUE(c.loadPo("\xEF\xBB\xBFmsgid \"提示\"\r\nmsgstr \"Notice\"\r\n", &error)) << error;
    EXPECT_EQ(c.translate("提示"), "Notice");
    // No blank line at the end, no header: still a catalogue.
    ASSERT_TRUE(c.loadPo("msgid \"a\"\nmsgstr \"b\"", &error)) << error;
    EXPECT_EQ(c.translate("a"), "b");
    // The same catalogue is loaded again: an empty text is accepted and replaces the entry for
    // "a", hence the size of 0.
    ASSERT_TRUE(c.loadPo("", &error)) << error;
    EXPECT_EQ(c.size(), 0u);
}

TEST(Catalogue, RefusesWhatIsNotAPoFileAndSaysWhere) {
    struct Case {
        const char* name;
        const char* text;
        const char* where;  // the start of the message
    };
    const std::vector<Case> cases = {
        {"no msgstr", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", "line 2: "},
        {"no msgstr at the end", "msgid \"a\"\n", "line 2: the entry of msgid"},
        {"msgstr first", "msgstr \"a\"\n", "line 1: msgstr without msgid"},
        {"two msgid", "msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", "line 2: "},
        {"unknown keyword", "msgid \"a\"\nmsgtext \"b\"\n", "line 2: unknown keyword"},
        {"unclosed", "msgid \"a\nmsgstr \"b\"\n", "line 1: the string is not closed"},
        {"no quotes", "msgid a\nmsgstr \"b\"\n", "line 1: a quoted string"},
        {"after the quote", "msgid \"a\" b\nmsgstr \"b\"\n", "line 1: text after"},
        {"bad escape", "msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1: unknown escape"},
        {"stray string", "\"a\"\n", "line 1: a string that continues nothing"},
        {"duplicate", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
         "line 6: msgid \"a\" is defined twice"},
        {"two headers", "msgid \"\"\nmsgstr \"\"\n\nmsgid \"\"\nmsgstr \"\"\n", "line 6: "},
        {"plural without msgid_plural", "msgid \"a\"\nmsgstr[0] \"b\"\n", "line 2: plural"},
        {"context alone", "msgctxt \"x\"\n\nmsgid \"a\"\nmsgstr \"b\"\n", "line 2: "},
    };
    for (const Case& k : cases) {
        s2d::Catalogue c;
        // Something is loaded first so that the checks below can tell a cleared catalogue from one
        // that was never filled. The error argument may be left out.
        ASSERT_TRUE(c.loadPo("msgid \"old\"\nmsgstr \"kept?\"\n"));
        std::string error;
        EXPECT_FALSE(c.loadPo(k.text, &error)) << k.name;
        // Compares just the beginning of the message, so the wording after it can change without
        // breaking the row.
        EXPECT_EQ(error.compare(0, std::string(k.where).size(), k.where), 0)
            << k.name << ": " << error;
        // A refused file leaves nothing behind, not even what was loaded before.
        EXPECT_EQ(c.size(), 0u) << k.name;
        EXPECT_EQ(c.translate("old"), "old") << k.name;
    }
}

}  // namespace
