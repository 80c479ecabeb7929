// Text for TinyXML: well-formed UTF-8 passes unchanged; the lead byte of a character cut
// short or without its continuation bytes, and bytes that cannot start a character, become
// '?' (continuation bytes left behind stay: TinyXML steps over them one at a time). Elements
// nested deeper than any file of the game needs are refused before the parser sees them.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"

namespace {

TEST(XmlText, OnlyBrokenCharactersAreReplaced) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"ascii", "<a b=\"1\"/>", "<a b=\"1\"/>"},
        {"two, three and four bytes", "\xC3\xA9\xE6\xB0\xB4\xF0\x9F\x9A\x80",
         "\xC3\xA9\xE6\xB0\xB4\xF0\x9F\x9A\x80"},
        {"cut at the end", "x=\"\xE6\xB0\xB4\xE6\xB0", "x=\"\xE6\xB0\xB4?\xB0"},
        {"lone lead at the end", "ab\xE5", "ab?"},
        {"lead followed by ascii", "\xE6\"/>", "?\"/>"},
        {"four-byte lead cut", "\xF0\x9F\x9A", "?\x9F\x9A"},
        {"never a lead", "a\xF8\xFF", "a??"},
        {"stray continuation bytes stay", "a\x80\xBF", "a\x80\xBF"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(s2d::wellFormedUtf8(c.in), c.out) << c.name;
}

}  // namespace

namespace {

// How deep TinyXML itself nests the elements of `text` (0 when it does not parse).
int parsedDepth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling())
        if (c->ToElement()) deepest = std::max(deepest, 1 + parsedDepth(c));
    return deepest;
}

std::string nested(int levels, const std::string& name = "a") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<" + name + ">";
    for (int i = 0; i < levels; ++i) text += "</" + name + ">";
    return text;
}

TEST(XmlText, NestingIsCountedAsTinyXmlReadsIt) {
    struct Case {
        const char* name;
        std::string text;
        int depth;
    };
    const std::vector<Case> cases = {
        {"flat", "<a/><b></b>", 1},
        {"three levels", "<r><e><x/></e></r>", 3},
        {"declaration and doctype", "<?xml version=\"1.0\"?><!DOCTYPE r><r><e/></r>", 2},
        {"tags in a comment", "<r><!-- <a><b><c> --><e/></r>", 2},
        {"tags in CDATA", "<r><![CDATA[<a><b><c>]]></r>", 1},
        {"tags in attribute values", "<r v=\"<a><b>\" w='</r><c>'><e/></r>", 2},
        {"an empty-element end in a value", "<r><e v=\"/>\"><f/></e></r>", 3},
        {"siblings do not add up", "<r><a><b/></a><a><b/></a></r>", 3},
        {"a name of other letters", "<r><\xE6\xB0\xB4><_x/></\xE6\xB0\xB4></r>", 3},
        {"not element names", "<r>< a><1b><-c></r>", 1},
        {"end tags at the top", "</x></y><r/>", 1},
        {"unclosed", "<a><b><c", 3},
        {"settings file", "<settings>\n  <int key=\"a\" value=\"1\" />\n</settings>", 2},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s2d::xmlNestingDepth(c.text), c.depth) << c.name;
        // Never below what the parser builds (for what it parses at all).
        TiXmlDocument doc;
        doc.Parse(c.text.c_str());
        if (!doc.Error()) {
            EXPECT_GE(s2d::xmlNestingDepth(c.text), parsedDepth(&doc)) << c.name;
        }
    }
}

TEST(XmlText, DeepNestingIsRefusedBeforeParsing) {
    const std::string atLimit = nested(s2d::kMaxXmlDepth);
    {
        s2d::LogCapture log;
        EXPECT_EQ(s2d::readableXml(atLimit), atLimit);
        EXPECT_TRUE(log.lines().empty());
    }
    // One level more, and the depth that overflows the parser's stack.
    for (int levels : {s2d::kMaxXmlDepth + 1, 35000}) {
        const std::string deep = nested(levels);
        EXPECT_EQ(s2d::xmlNestingDepth(deep), s2d::kMaxXmlDepth + 1) << "stops counting early";
        s2d::LogCapture log;
        const std::string text = s2d::readableXml(deep);
        EXPECT_TRUE(text.empty()) << levels;
        EXPECT_TRUE(log.contains("nested more than 32 levels deep")) << levels;
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        EXPECT_TRUE(doc.Error()) << "the reader sees a document it cannot use";
    }
}

}  // namespace
