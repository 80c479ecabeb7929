/*
 * Parses property list text held in memory and checks the resulting value tree, the fallbacks for
 * absent or unusable entries, and the refusal of malformed input. Parsing fills an output value
 * and reports success separately, so tests that read the tree assert success first. Rectangles and
 * points are stored as ordinary strings and decoded by separate helpers.
 */
#include <gtest/gtest.h>

#include "scene2d/assets/PropertyList.h"

using s2d::PlistValue;

namespace {

const char* const kHeader = "<?xml version=\"1.0\"?><plist version=\"1.0\">";

// Wraps a single value in a valid envelope. The refusal cases spell out their own text because
// several of them break the envelope itself.
std::string doc(const std::string& body) { return std::string(kHeader) + body + "</plist>"; }

TEST(PropertyList, ReadsNestedValuesOfEveryType) {
    PlistValue v;
    ASSERT_TRUE(PlistValue::parse(
        doc("<dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
            "<string>{{2,4},{16,8}}</string><key>rotated</key><true/></dict></dict>"
            "<key>n</key><integer>42</integer><key>r</key><real>0.25</real>"
            "<key>list</key><array><integer>1</integer><string>x</string></array></dict>"),
        v));
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.getInt("n"), 42);
    EXPECT_DOUBLE_EQ(v.getDouble("r"), 0.25);
    // Lookups return pointers, so a missing key must stop the test here before the result is
    // dereferenced.
    ASSERT_NE(v.get("list"), nullptr);
    ASSERT_EQ(v.get("list")->items().size(), 2u);
    EXPECT_EQ(v.get("list")->items()[1].asString(), "x");
    const PlistValue* a = v.get("frames")->get("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->getBool("rotated"));
    float x, y, w, h;
    // The origin comes first and then the size: "{{2,4},{16,8}}" gives x 2, y 4, width 16, height
    // 8.
    EXPECT_TRUE(s2d::parsePlistRect(a->getString("frame"), x, y, w, h));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
}

TEST(PropertyList, MissingKeysGiveTheFallbacks) {
    PlistValue v;
    ASSERT_TRUE(PlistValue::parse(doc("<dict><key>s</key><string>abc</string></dict>"), v));
    EXPECT_EQ(v.getInt("absent", 7), 7);
    EXPECT_EQ(v.getString("absent", "d"), "d");
    // A string that is not a number gives the fallback, not 0.
    EXPECT_EQ(v.getInt("s", -3), -3);
}

TEST(PropertyList, RefusesWhatIsNotAPropertyList) {
    const char* const cases[] = {
        "",                                                    // empty
        "<plist><dict><key>a</key>",                           // truncated
        "<html><body/></html>",                                // another root
        "<?xml version=\"1.0\"?><plist version=\"1.0\"></plist>",  // no value
        "<?xml version=\"1.0\"?><plist><dict><integer>1</integer></dict></plist>",  // no key
        "<?xml version=\"1.0\"?><plist><dict><key>a</key><blob/></dict></plist>",   // bad tag
    };
    for (const char* text : cases) {
        PlistValue v;
        std::string error;
        EXPECT_FALSE(PlistValue::parse(text, v, &error)) << text;
        // A refusal must also explain itself; the message argument is optional, and the other
        // tests leave it out.
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(PropertyList, DeepNestingIsRefusedInsteadOfOverflowingTheStack) {
    std::string body;
    // The 200 arrays are balanced and properly closed, so it is the depth that has to cause the
    // refusal.
    for (int i = 0; i < 200; ++i) body += "<array>";
    for (int i = 0; i < 200; ++i) body += "</array>";
    PlistValue v;
    EXPECT_FALSE(PlistValue::parse(doc(body), v));
}

TEST(PropertyList, PointStrings) {
    float x, y;
    EXPECT_TRUE(s2d::parsePlistPoint("{-3.5,7}", x, y));
    EXPECT_FLOAT_EQ(x, -3.5f);
    EXPECT_FLOAT_EQ(y, 7);
    EXPECT_FALSE(s2d::parsePlistPoint("{1}", x, y));
    // A failed parse still writes its outputs: y held 7 from the first call and must now be 0.
    EXPECT_EQ(y, 0);
}

}  // namespace
