/*
 * Runs particle systems built from small property lists in a temporary folder, and checks what
 * gets created, how often files and pictures are read, and how emission starts and ends. Each test
 * creates systems by relative name through the search path and advances them by hand in steps of
 * 1/60 s. The search paths, the backend, the texture cache and the random source are shared by the
 * whole process, so tests put back or reseed what they change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/ParticleSystem.h"
#include "scene2d/runtime/Director.h"
#include "support/TempDir.h"

namespace {

// The fixed 0.5 s life sets the emission rate the tests expect: maxParticles / 0.5, so 10 gives 20
// a second and 40 gives 80. With the source factor fixed at 770, a `dst` of 1 is expected to give
// additive blending and 771 alpha blending.
std::string particleFile(double duration, int maxParticles, int dst) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>" +
           std::to_string(maxParticles) +
           "</integer>"
           "<key>duration</key><real>" +
           std::to_string(duration) +
           "</real>"
           "<key>particleLifespan</key><real>0.5</real>"
           "<key>speed</key><real>100</real><key>angle</key><real>90</real>"
           "<key>startParticleSize</key><real>8</real>"
           "<key>blendFuncSource</key><integer>770</integer>"
           "<key>blendFuncDestination</key><integer>" +
           std::to_string(dst) +
           "</integer>"
           "<key>textureFileName</key><string>spark.png</string>"
           "</dict></plist>";
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::installBackend(s2d::makeNullBackend());
        // The assertions rest on these numbers: burst stops emitting after 0.2 s with a pool of
        // 10, forever is still active after half a second, and empty is well formed except that
        // its pool holds nothing.
        ASSERT_TRUE(dir_.write("fx/burst.plist", particleFile(0.2, 10, 1)));
        ASSERT_TRUE(dir_.write("fx/forever.plist", particleFile(-1, 1000, 771)));
        ASSERT_TRUE(dir_.write("fx/empty.plist", particleFile(1, 0, 1)));
        ASSERT_TRUE(dir_.write("fx/garbage.plist", "not xml"));
        // Read before the paths are replaced, because TearDown has no other record of them.
        saved_ = s2d::FileUtils::instance().searchPaths();
        s2d::FileUtils::instance().setSearchPaths({dir_.path()});
    }
    void TearDown() override {
        s2d::FileUtils::instance().setSearchPaths(saved_);
        s2d::Director::getInstance()->reset();
    }
    // Outlives TearDown, so the search paths have stopped naming this folder by the time it is
    // destroyed.
    testsupport::TempDir dir_;
    std::vector<std::string> saved_;
    s2d::LogCapture quiet_;
};

TEST_F(ParticleTest, FilesThatDoNotDescribeAnEffectCreateNothing) {
    for (const char* f : {"fx/missing.plist", "fx/garbage.plist", "fx/empty.plist", "../x.plist"})
        EXPECT_EQ(s2d::ParticleSystem::create(f), nullptr) << f;
}

TEST_F(ParticleTest, AFileIsReadOnceAndAnotherFoldersFileOfTheSameNameOnItsOwn) {
    // The emission rate shows which text a system was made from: particles over their life.
    auto rateOf = [](const char* file) {
        s2d::RefPtr<s2d::ParticleSystem> fx(s2d::ParticleSystem::create(file));
        // No real rate is negative, so -1 shows a failed creation as a plain mismatch instead of a
        // null dereference.
        return fx ? fx->getEmissionRate() : -1.0f;
    };
    ASSERT_TRUE(dir_.write("fx/once.plist", particleFile(1, 10, 1)));
    EXPECT_FLOAT_EQ(rateOf("fx/once.plist"), 20);
    // Reading this text would give 30 / 0.5 = 60, so a rate of 20 below proves the first text was
    // used.
    ASSERT_TRUE(dir_.write("fx/once.plist", particleFile(1, 30, 1)));
    EXPECT_FLOAT_EQ(rateOf("fx/once.plist"), 20) << "the file is not read again";
    ASSERT_EQ(std::remove(dir_.file("fx/once.plist").c_str()), 0);
    EXPECT_FLOAT_EQ(rateOf("fx/once.plist"), 20) << "nor looked for again";

    testsupport::TempDir other;
    ASSERT_TRUE(other.write("fx/once.plist", particleFile(1, 40, 1)));
    s2d::FileUtils::instance().setSearchPaths({other.path()});
    EXPECT_FLOAT_EQ(rateOf("fx/once.plist"), 80) << "another folder's file is its own";
    s2d::FileUtils::instance().setSearchPaths({dir_.path()});
    // The file was deleted from this folder above, so 20 can only come from the text remembered
    // for it. Text remembered under the relative name alone would give 80 here.
    EXPECT_FLOAT_EQ(rateOf("fx/once.plist"), 20);
}

// Pictures hold "img W H"; anything else does not decode.
class CountingCodec : public s2d::ImageCodec {
public:
    bool decode(const std::vector<uint8_t>& bytes, s2d::ImageData& out) override {
        // Counted before the text is checked, so a refused picture counts as well; the "not a
        // picture" cases depend on that.
        ++decodes;
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::string tag;
        in >> tag >> out.width >> out.height;
        if (tag != "img" || out.width <= 0 || out.height <= 0 || out.width > 64 || out.height > 64)
            return false;
        // Four bytes a pixel: "img 4 4" fills 64 bytes. The limit of 64 a side above keeps this
        // product small.
        out.rgba.assign(static_cast<size_t>(out.width * out.height * 4), 0xff);
        return true;
    }
    int decodes = 0;
};

// A battle makes a system for every hit: the picture is looked for once, found or not, and
// looked for anew only where names are looked up elsewhere.
TEST_F(ParticleTest, APictureIsLookedForOnceWhetherItLoadsOrNot) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> before, after;  // picture files
        const char* picture;  // the texture of the systems made after `after`
        // Expected decodes over all 21 creations in the first folder: one for each candidate file
        // that exists and is tried. A missing picture never reaches the codec, hence 0; a bad one
        // beside the file followed by a good one in the root makes 2.
        int decodes;
    };
    const Case cases[] = {
        {"beside the file", {{"fx/spark.png", "img 4 4"}}, {}, "fx/spark.png", 1},
        {"in the root", {{"spark.png", "img 4 4"}}, {}, "spark.png", 1},
        {"missing, and put there later", {}, {{"fx/spark.png", "img 4 4"}}, "<particle dot>", 0},
        {"not a picture", {{"fx/spark.png", "GIF89a"}}, {}, "<particle dot>", 1},
        {"not a picture beside the file, one in the root",
         {{"fx/spark.png", "GIF89a"}, {"spark.png", "img 2 2"}},
         {},
         "spark.png",
         2},
    };
    for (const Case& c : cases) {
        s2d::Backend b;
        b.renderer = std::make_unique<s2d::NullRenderer>();
        b.audio = std::make_unique<s2d::NullAudio>();
        auto codec = std::make_unique<CountingCodec>();
        // Ownership moves to the backend below; this pointer is for reading the counter while that
        // backend is installed.
        CountingCodec* decoder = codec.get();
        b.images = std::move(codec);
        s2d::installBackend(std::move(b));
        testsupport::TempDir roots;
        ASSERT_TRUE(roots.write("fx/p.plist", particleFile(1, 10, 1)));
        for (const auto& f : c.before) ASSERT_TRUE(roots.write(f.first, f.second));
        s2d::FileUtils::instance().setSearchPaths({roots.path()});
        auto pictureOf = [] {
            s2d::RefPtr<s2d::ParticleSystem> fx(s2d::ParticleSystem::create("fx/p.plist"));
            return fx && fx->getTexture() ? fx->getTexture()->name() : std::string("none");
        };
        // The first creation does the lookup. The `after` files are written only once it has
        // finished, so a result of "not found" has to be remembered for them to go unnoticed.
        pictureOf();
        for (const auto& f : c.after) ASSERT_TRUE(roots.write(f.first, f.second));
        // The system from each call is released before the next, so no living system keeps the
        // picture's result for the following one.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(pictureOf(), c.picture) << c.what;
        EXPECT_EQ(decoder->decodes, c.decodes) << c.what;

        // Other roots: the same names are looked for there.
        testsupport::TempDir other;
        ASSERT_TRUE(other.write("fx/p.plist", particleFile(1, 10, 1)));
        ASSERT_TRUE(other.write("fx/spark.png", "img 8 8"));
        s2d::FileUtils::instance().setSearchPaths({other.path()});
        // The first case has already loaded a texture named "fx/spark.png". Clearing the cache
        // keeps that one from satisfying the check below.
        s2d::TextureCache::instance().removeAllTextures();
        EXPECT_EQ(pictureOf(), "fx/spark.png") << c.what;
        s2d::TextureCache::instance().removeAllTextures();
    }
    // Replaces the last case's counting codec, which would otherwise stay installed after this
    // test.
    s2d::installBackend(s2d::makeNullBackend());
}

TEST_F(ParticleTest, ABurstEmitsForItsDurationThenRemovesItself) {
    s2d::RefPtr<s2d::Node> parent(s2d::Node::create());
    s2d::ParticleSystem* burst = s2d::ParticleSystem::create("fx/burst.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getBlendMode(), s2d::BlendMode::Additive);
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 20);  // 10 particles over a 0.5 s life
    burst->setAutoRemoveOnFinish(true);
    // At the file's own 20 a second, 0.2 s would emit about 4 particles and never test the limit.
    // At 400, each step asks for about 6.7, so the second step already exceeds the pool of 10.
    burst->setEmissionRate(400);  // as bullets do: more than the pool holds
    parent->addChild(burst);
    size_t most = 0;
    int stepsToGone = 0;
    // The cap of 120 steps, 2 s of effect time, ends the loop even if the burst never removes
    // itself.
    for (; stepsToGone < 120 && burst->getParent(); ++stepsToGone) {
        burst->update(1.0f / 60);
        most = std::max(most, burst->getParticleCount());
    }
    EXPECT_EQ(most, 10u);  // never more than the pool
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The pool fills in the first two steps and emission stops at 0.2 s, before any of those
    // dies: the effect is gone when their 0.5 s life ends, and not a step sooner.
    EXPECT_GE(stepsToGone, 30);
    // A life of 0.5 s is 30 steps; particles born in the second step last until about step 32, and
    // one more step allows for rounding.
    EXPECT_LE(stepsToGone, 33);
}

TEST_F(ParticleTest, EffectsDoNotDisturbTheGameRandomSequence) {
    s2d::setRandomSeed(99);
    const int32_t first = s2d::random31();
    // Seeded again before the system is created, so a draw from the game's source during either
    // creation or the updates would shift the value compared with `first`.
    s2d::setRandomSeed(99);
    s2d::RefPtr<s2d::ParticleSystem> fx(s2d::ParticleSystem::create("fx/forever.plist"));
    ASSERT_NE(fx.get(), nullptr);
    EXPECT_EQ(fx->getBlendMode(), s2d::BlendMode::Alpha);
    for (int i = 0; i < 30; ++i) fx->update(1.0f / 60);
    EXPECT_GT(fx->getParticleCount(), 0u);
    EXPECT_TRUE(fx->isActive());
    EXPECT_EQ(s2d::random31(), first);
    fx->stopSystem();
    EXPECT_FALSE(fx->isActive());
    // Restarting differs from merely resuming: particles left over from before the stop must be
    // gone as well.
    fx->resetSystem();
    EXPECT_EQ(fx->getParticleCount(), 0u);
    EXPECT_TRUE(fx->isActive());
}

}  // namespace
