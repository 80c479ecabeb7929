// Text for TinyXML: well-formed UTF-8 passes unchanged; the lead byte of a character cut
// short or without its continuation bytes, and bytes that cannot start a character, become
// '?' (continuation bytes left behind stay: TinyXML steps over them one at a time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene2d/assets/XmlText.h"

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
