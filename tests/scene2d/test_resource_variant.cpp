// Switching the variant folder (another language's pictures under the same names): the caches
// forget what came from a file the old or the new folder has a copy of, keep everything else,
// and a picture still being decoded across the switch is not cached under its old file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/ResourceVariant.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Ref.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "support/TempDir.h"

namespace {

// "img W H [DELAY_MS]" decodes to a W x H picture.
class TextCodec : public s2d::ImageCodec {
public:
    bool decode(const std::vector<uint8_t>& bytes, s2d::ImageData& out) override {
        std::string text(bytes.begin(), bytes.end());
        int w = 0, h = 0, delay = 0;
        if (std::sscanf(text.c_str(), "img %d %d %d", &w, &h, &delay) < 2 || w <= 0 || h <= 0)
            return false;
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        out.width = w;
        out.height = h;
        out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        return true;
    }
};

std::string sheetWithFrame(const std::string& frame, int w) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>" +
           frame + "</key><dict><key>frame</key><string>{{0,0},{" + std::to_string(w) +
           ",8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "</dict></dict></dict></plist>";
}

class ResourceVariantTest : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::Backend b;
        b.renderer = std::make_unique<s2d::NullRenderer>();
        b.images = std::make_unique<TextCodec>();
        b.audio = std::make_unique<s2d::NullAudio>();
        s2d::installBackend(std::move(b));
        saved_ = s2d::FileUtils::instance().searchPaths();
        s2d::FileUtils::instance().setSearchPaths({dir_.path()});
        // A picture with words (an English copy), one without, and a sheet with words.
        ASSERT_TRUE(dir_.write("button.png", "img 10 8"));
        ASSERT_TRUE(dir_.write("lang/en/button.png", "img 20 8"));
        ASSERT_TRUE(dir_.write("star.png", "img 5 5"));
        ASSERT_TRUE(dir_.write("ui/words.plist", sheetWithFrame("ok.png", 10)));
        ASSERT_TRUE(dir_.write("ui/words.png", "img 10 8"));
        ASSERT_TRUE(dir_.write("lang/en/ui/words.plist", sheetWithFrame("ok.png", 20)));
        ASSERT_TRUE(dir_.write("lang/en/ui/words.png", "img 20 8"));
        ASSERT_TRUE(dir_.write("slow.png", "img 3 3 80"));
        ASSERT_TRUE(dir_.write("lang/en/slow.png", "img 6 3"));
    }
    void TearDown() override {
        while (textures().pendingAsyncCount() > 0) textures().processAsyncCompletions();
        s2d::setResourceVariant("");
        frames().removeSpriteFrames();
        textures().removeAllTextures();
        s2d::AutoreleasePool::instance().drain();
        s2d::FileUtils::instance().setSearchPaths(saved_);
        s2d::installBackend(s2d::makeNullBackend());
    }
    static s2d::TextureCache& textures() { return s2d::TextureCache::instance(); }
    static s2d::SpriteFrameCache& frames() { return s2d::SpriteFrameCache::instance(); }
    static int frameWidth(const char* name) {
        s2d::SpriteFrame* f = frames().getSpriteFrameByName(name);
        return f ? static_cast<int>(f->getRect().size.width) : -1;
    }

    testsupport::TempDir dir_;
    std::vector<std::string> saved_;
};

TEST_F(ResourceVariantTest, TheCachesForgetOnlyWhatMoved) {
    s2d::Texture2D* star = textures().addImage("star.png");
    s2d::RefPtr<s2d::Texture2D> onScreen = textures().addImage("button.png");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/words.plist"));
    ASSERT_EQ(onScreen->getPixelsWide(), 10);
    ASSERT_EQ(frameWidth("ok.png"), 10);

    s2d::setResourceVariant("lang/en");
    EXPECT_EQ(textures().textureForKey("star.png"), star) << "no English copy: kept";
    EXPECT_EQ(textures().textureForKey("button.png"), nullptr);
    EXPECT_EQ(onScreen->getPixelsWide(), 10) << "what is on screen keeps its picture";
    EXPECT_FALSE(frames().isSheetLoaded("ui/words.plist"));
    EXPECT_EQ(frameWidth("ok.png"), -1);

    // The next screen loads the English files under the same names.
    ASSERT_NE(textures().addImage("button.png"), nullptr);
    EXPECT_EQ(textures().addImage("button.png")->getPixelsWide(), 20);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/words.plist"));
    EXPECT_EQ(frameWidth("ok.png"), 20);

    // And back: the Chinese files again.
    s2d::setResourceVariant("");
    EXPECT_EQ(textures().addImage("button.png")->getPixelsWide(), 10);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/words.plist"));
    EXPECT_EQ(frameWidth("ok.png"), 10);
    EXPECT_EQ(textures().textureForKey("star.png"), star);
}

TEST_F(ResourceVariantTest, APictureDecodingAcrossTheSwitchIsNotCachedUnderItsOldFile) {
    s2d::Texture2D* got = nullptr;
    textures().addImageAsync("slow.png", [&got](s2d::Texture2D* t) { got = t; });
    // Whether a worker read the file before the switch or not, the request gets a picture and
    // the cache keeps none of it.
    s2d::setResourceVariant("lang/en");
    textures().processAsyncCompletions();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(textures().textureForKey("slow.png"), nullptr);
    EXPECT_EQ(textures().addImage("slow.png")->getPixelsWide(), 6);
}

}  // namespace
