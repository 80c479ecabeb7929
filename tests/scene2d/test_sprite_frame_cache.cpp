// Sprite sheets into the sprite-frame cache: both frame layouts, the picture the metadata
// names (or the sheet's own name), frames that cannot be shown left out, and sheets that
// cannot be read leaving the cache as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Ref.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "support/TempDir.h"

namespace {

using s2d::SpriteFrameCache;

// "img W H" decodes to a W x H picture; anything else does not decode.
class TextCodec : public s2d::ImageCodec {
public:
    // Reads the file's bytes as text, so a test can state a picture's size in plain words. A
    // refusal returns before out is touched.
    bool decode(const std::vector<uint8_t>& bytes, s2d::ImageData& out) override {
        std::string text(bytes.begin(), bytes.end());
        int w = 0, h = 0;
        // Both numbers must convert: "GIF89a" already fails at its first letter, so sscanf returns
        // 0 and the picture counts as undecodable.
        if (std::sscanf(text.c_str(), "img %d %d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        // Four bytes a pixel, widened before multiplying so that the product is not worked out in
        // int: 128 x 64 gives 32768 bytes.
        out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        return true;
    }
};

// The frames text goes inside the inner dictionary, while metadata follows it in the outer one, so
// metadata has to bring its own key and value or be empty.
std::string sheet(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict>" + metadata + "</dict></plist>";
}

// One frame entry in the format 2 layout, with rect written as "{{x,y},{w,h}}". An empty source
// leaves the sourceSize key out altogether, which is how a test reaches the fallback to the
// frame's own size. The text is pasted in unescaped, so it must hold no XML markup of its own.
std::string format2(const std::string& name, const std::string& rect, bool rotated = false,
                    const std::string& offset = "{0,0}", const std::string& source = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           (source.empty() ? "" : "<key>sourceSize</key><string>" + source + "</string>") +
           "</dict>";
}

// The picture is named relative to the sheet's folder: ui/atlas.plist says "atlas.png" and gets
// ui/atlas.png, although the search path is the folder above.
std::string textureMeta(const std::string& file) {
    return "<key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           file + "</string></dict>";
}

class SpriteSheetTest : public ::testing::Test {
protected:
    // The caches and the backend are shared by the whole process, so each test puts in its own
    // renderer, decoder and search path and starts with no frames.
    void SetUp() override {
        s2d::Backend b;
        b.renderer = std::make_unique<s2d::NullRenderer>();
        b.images = std::make_unique<TextCodec>();
        b.audio = std::make_unique<s2d::NullAudio>();
        s2d::installBackend(std::move(b));
        // Kept before the next line replaces them, so that TearDown can put them back.
        saved_ = s2d::FileUtils::instance().searchPaths();
        s2d::FileUtils::instance().setSearchPaths({dir_.path()});
        ASSERT_TRUE(dir_.write("ui/atlas.png", "img 128 64"));
        cache().removeSpriteFrames();
    }
    // The order matters: frames and textures are let go and the pool drained first, so that
    // textures freed here still find the renderer that made them. The backend is swapped last.
    void TearDown() override {
        cache().removeSpriteFrames();
        s2d::TextureCache::instance().removeAllTextures();
        s2d::AutoreleasePool::instance().drain();
        s2d::FileUtils::instance().setSearchPaths(saved_);
        s2d::installBackend(s2d::makeNullBackend());
    }
    SpriteFrameCache& cache() { return SpriteFrameCache::instance(); }

    testsupport::TempDir dir_;
    std::vector<std::string> saved_;
    s2d::LogCapture log_;
};

TEST_F(SpriteSheetTest, Format2FramesKeepRectangleRotationOffsetAndSourceSize) {
    ASSERT_TRUE(dir_.write("ui/atlas.plist",
                           sheet(format2("a.png", "{{2,4},{30,20}}", false, "{1,-2}", "{34,26}") +
                                     format2("b.png", "{{40,0},{50,16}}", true),
                                 textureMeta("atlas.png"))));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("ui/atlas.plist"));
    EXPECT_TRUE(cache().isSheetLoaded("ui/atlas.plist"));
    s2d::SpriteFrame* a = cache().getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect().origin, s2d::Vec2(2, 4));
    EXPECT_EQ(a->getRect().size, s2d::Size(30, 20));
    EXPECT_FALSE(a->isRotated());
    EXPECT_EQ(a->getOffset(), s2d::Vec2(1, -2));
    EXPECT_EQ(a->getOriginalSize(), s2d::Size(34, 26));
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 128);
    EXPECT_EQ(a->getName(), "a.png");

    s2d::SpriteFrame* b = cache().getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    // The rectangle gives the size before turning: 50 x 16 takes 16 across and 50 down in the
    // picture, which fits in its 64 rows.
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->getOriginalSize(), s2d::Size(50, 16)) << "no source size: the frame's own";
    EXPECT_EQ(b->getTexture(), a->getTexture());

    // Loaded once; removing the sheet removes exactly its frames.
    EXPECT_TRUE(cache().addSpriteFramesWithFile("ui/atlas.plist"));
    // a and b are plain pointers that hold no reference, so from here on the frames are asked for
    // by name only.
    cache().removeSpriteFramesFromFile("ui/atlas.plist");
    EXPECT_FALSE(cache().hasSpriteFrame("a.png"));
    EXPECT_FALSE(cache().hasSpriteFrame("b.png"));
    EXPECT_FALSE(cache().isSheetLoaded("ui/atlas.plist"));
}

TEST_F(SpriteSheetTest, Format3KeysAndTheSheetNameAsPictureName) {
    // No metadata: the picture is the sheet's name with ".png".
    ASSERT_TRUE(dir_.write("ui/atlas.plist",
                           sheet("<key>c.png</key><dict><key>textureRect</key>"
                                 "<string>{{8,8},{16,16}}</string><key>spriteOffset</key>"
                                 "<string>{3,4}</string><key>textureRotated</key><true/>"
                                 "<key>spriteSourceSize</key><string>{20,20}</string></dict>",
                                 "")));
    // The sheet carries no format number, so these longer keys have to be understood without one.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("ui/atlas.plist"));
    s2d::SpriteFrame* c = cache().getSpriteFrameByName("c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getRect(), s2d::Rect(8, 8, 16, 16));
    EXPECT_TRUE(c->isRotated());
    EXPECT_EQ(c->getOffset(), s2d::Vec2(3, 4));
    EXPECT_EQ(c->getOriginalSize(), s2d::Size(20, 20));
}

TEST_F(SpriteSheetTest, FramesThatCannotBeShownAreLeftOutAndTheRestKept) {
    struct Case {
        const char* name;
        std::string entry;
    };
    // Several entries are measured against the 128 x 64 picture: 100 + 40 = 140 passes the right
    // edge, and a turned 40 x 10 frame at y 40 reaches 40 + 40 = 80, past row 64, though unturned
    // it would end at 50.
    const std::vector<Case> bad = {
        {"past the right edge", format2("bad.png", "{{100,0},{40,10}}")},
        {"past the bottom when rotated", format2("bad.png", "{{0,40},{40,10}}", true)},
        {"negative origin", format2("bad.png", "{{-1,0},{4,4}}")},
        {"zero width", format2("bad.png", "{{0,0},{0,4}}")},
        {"negative height", format2("bad.png", "{{0,0},{4,-4}}")},
        {"not a number", format2("bad.png", "{{nan,0},{4,4}}")},
        {"huge", format2("bad.png", "{{0,0},{1e30,4}}")},
        {"no rectangle", "<key>bad.png</key><dict><key>rotated</key><false/></dict>"},
        {"not a dictionary", "<key>bad.png</key><string>{{0,0},{4,4}}</string>"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        cache().removeSpriteFrames();
        // The same sheet name is rewritten for each case, and a sheet still marked as loaded is
        // not read again, so the mark must be gone first.
        cache().removeSpriteFramesFromFile("ui/atlas.plist");
        // good.png is written after the bad entry, so a reader that gave up at the first bad frame
        // would lose it.
        ASSERT_TRUE(dir_.write(
            "ui/atlas.plist",
            sheet(c.entry + format2("good.png", "{{0,0},{8,8}}"), textureMeta("atlas.png"))));
        EXPECT_TRUE(cache().addSpriteFramesWithFile("ui/atlas.plist"));
        EXPECT_FALSE(cache().hasSpriteFrame("bad.png"));
        EXPECT_TRUE(cache().hasSpriteFrame("good.png"));
    }
}

TEST_F(SpriteSheetTest, SheetsThatCannotBeReadAddNothing) {
    struct Case {
        const char* name;
        std::string text;  // empty: no file
    };
    const std::string frames = format2("x.png", "{{0,0},{8,8}}");
    const std::vector<Case> cases = {
        {"missing file", ""},
        {"not XML", "this is not a property list"},
        {"no frames dictionary", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames is an array", "<plist><dict><key>frames</key><array/></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c refers into cases, so the subtraction gives its index: ui/case_0.plist to
        // ui/case_3.plist. Separate names keep one case's file from serving the next.
        std::string name = std::string("ui/case_") + std::to_string(&c - &cases[0]) + ".plist";
        if (!c.text.empty()) {
            ASSERT_TRUE(dir_.write(name, c.text));
        }
        EXPECT_FALSE(cache().addSpriteFramesWithFile(name));
        EXPECT_FALSE(cache().isSheetLoaded(name));
        EXPECT_FALSE(cache().hasSpriteFrame("x.png"));
    }
    EXPECT_EQ(cache().size(), 0u);
}

TEST_F(SpriteSheetTest, ASheetWhosePictureIsMissingGivesPlaceholderFrames) {
    const std::string frames = format2("x.png", "{{0,0},{8,8}}");
    ASSERT_TRUE(dir_.write("ui/broken.png", "GIF89a"));
    for (const char* picture : {"nothere.png", "broken.png"}) {
        SCOPED_TRACE(picture);
        cache().removeSpriteFrames();
        // A sheet name for each picture makes the second pass a fresh load, and the frames were
        // cleared above, so the x.png found below belongs to this pass.
        const std::string name = std::string("ui/sheet_") + picture + ".plist";
        ASSERT_TRUE(dir_.write(name, sheet(frames, textureMeta(picture))));
        EXPECT_TRUE(cache().addSpriteFramesWithFile(name));
        s2d::SpriteFrame* frame = cache().getSpriteFrameByName("x.png");
        ASSERT_NE(frame, nullptr) << "the frame is drawn as the placeholder";
        EXPECT_TRUE(frame->getTexture()->isPlaceholder());
    }
}

}  // namespace
