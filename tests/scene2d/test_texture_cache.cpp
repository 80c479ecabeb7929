// Textures and the texture cache, on a fake picture codec: synchronous and asynchronous loads,
// the placeholder, and the rule that an async request made during step k completes at the start
// of step k + 1, in request order, whatever the worker threads did meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Ref.h"
#include "support/TempDir.h"

using s2d::Texture2D;
using s2d::TextureCache;

namespace {

// Files hold "img W H [DELAY_MS]"; anything else does not decode.
class FakeCodec : public s2d::ImageCodec {
public:
    // Runs on worker threads as well as the main one, so the only member it touches is the atomic
    // counter. The delay is optional and stays 0 when absent.
    bool decode(const std::vector<uint8_t>& bytes, s2d::ImageData& out) override {
        // Counted before the contents are looked at, so a refused file counts as a decode too.
        ++decodes;
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::string tag;
        int w = 0, h = 0, delayMs = 0;
        in >> tag >> w >> h >> delayMs;
        if (tag != "img" || w <= 0 || h <= 0) return false;
        // The delay lets an earlier request finish decoding after a later one: slow.png takes 60
        // ms, fast.png adds none.
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        out.width = w;
        out.height = h;
        out.rgba.assign(static_cast<std::size_t>(w * h * 4), 0x7f);
        return true;
    }
    std::atomic<int> decodes{0};
};

// Keeps the uploaded pictures and the threads that uploaded them.
class RecordingRenderer : public s2d::NullRenderer {
public:
    // Keeps a copy of the picture and notes the thread, then leaves the work to NullRenderer, so
    // that ids and liveTextures() still come from there.
    s2d::TextureId createTexture(const s2d::ImageData& image) override {
        uploads.push_back(image);
        uploadThreads.push_back(std::this_thread::get_id());
        return NullRenderer::createTexture(image);
    }
    std::vector<s2d::ImageData> uploads;
    std::vector<std::thread::id> uploadThreads;
};

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::Backend b;
        auto renderer = std::make_unique<RecordingRenderer>();
        auto codec = std::make_unique<FakeCodec>();
        // Plain pointers, taken before the moves hand ownership to the backend. They stay good
        // until that backend, or its decoder, is replaced.
        renderer_ = renderer.get();
        codec_ = codec.get();
        b.renderer = std::move(renderer);
        b.images = std::move(codec);
        b.audio = std::make_unique<s2d::NullAudio>();
        s2d::installBackend(std::move(b));
        savedRoots_ = s2d::FileUtils::instance().searchPaths();
        s2d::FileUtils::instance().setSearchPaths({dir_.path()});
        ASSERT_TRUE(dir_.write("ship.png", "img 16 8"));
        ASSERT_TRUE(dir_.write("slow.png", "img 4 4 60"));
        ASSERT_TRUE(dir_.write("fast.png", "img 2 2"));
        ASSERT_TRUE(dir_.write("broken.png", "GIF89a..."));
        // An empty pool at the start lets a test count what it puts there itself.
        s2d::AutoreleasePool::instance().drain();
    }
    // A completion may ask for another picture, so steps run until nothing is pending. Textures go
    // next and the backend last, so that they are freed through the renderer that made them.
    void TearDown() override {
        while (cache().pendingAsyncCount() > 0) cache().processAsyncCompletions();
        cache().removeAllTextures();
        s2d::AutoreleasePool::instance().drain();
        s2d::FileUtils::instance().setSearchPaths(savedRoots_);
        s2d::installBackend(s2d::makeNullBackend());
    }
    TextureCache& cache() { return TextureCache::instance(); }

    testsupport::TempDir dir_;
    RecordingRenderer* renderer_ = nullptr;
    FakeCodec* codec_ = nullptr;
    std::vector<std::string> savedRoots_;
};

TEST_F(TextureCacheTest, SyncLoadDecodesOnceAndCachesByName) {
    Texture2D* t = cache().addImage("ship.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 16);
    EXPECT_EQ(t->getPixelsHigh(), 8);
    EXPECT_EQ(t->name(), "ship.png");
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_NE(t->id(), 0u);
    EXPECT_EQ(cache().addImage("ship.png"), t);
    EXPECT_EQ(cache().textureForKey("ship.png"), t);
    EXPECT_EQ(codec_->decodes.load(), 1);
    EXPECT_EQ(renderer_->liveTextures(), 1u);

    // The cache held the last reference, so t must not be read after this.
    cache().removeTextureForKey("ship.png");
    EXPECT_EQ(cache().textureForKey("ship.png"), nullptr);
    EXPECT_EQ(renderer_->liveTextures(), 0u) << "the renderer's texture is freed with it";
}

TEST_F(TextureCacheTest, RemovedTextureLivesWhileSomeoneHoldsIt) {
    // The cache and held each keep a reference. Dropping the cache's leaves one, and the texture
    // goes with held.reset().
    s2d::RefPtr<Texture2D> held = cache().addImage("ship.png");
    cache().removeAllTextures();
    EXPECT_EQ(renderer_->liveTextures(), 1u);
    held.reset();
    EXPECT_EQ(renderer_->liveTextures(), 0u);
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesSparesTheHeldAndTheRecentlyUsed) {
    struct Case {
        const char* name;
        bool held;      // something besides the cache holds it
        int stepsIdle;  // logic steps since it was last asked for
        bool asked;     // asked for again (textureForKey) just before the removal
        bool kept;
    };
    const Case cases[] = {
        {"idle and unheld", false, 10, false, false},
        {"held", true, 10, false, true},
        {"used within the spared steps", false, 3, false, true},
        {"used just at the edge of the spared steps", false, 4, false, false},
        {"looked up again after idling", false, 10, true, true},
    };
    // A texture held only by the cache is spared while it has been idle for fewer steps than this:
    // 3 is kept, 4 is removed.
    constexpr unsigned kSpare = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache().removeAllTextures();
        s2d::RefPtr<Texture2D> holder = cache().addImage("ship.png");
        ASSERT_TRUE(holder);
        if (!c.held) holder.reset();
        // Each call counts as one logic step for the cache, even with no request waiting.
        for (int i = 0; i < c.stepsIdle; ++i) cache().processAsyncCompletions();
        // A lookup counts as a use and starts the idle time afresh, which is why ten idle steps do
        // not remove the last case.
        if (c.asked) {
            EXPECT_NE(cache().textureForKey("ship.png"), nullptr);
        }
        // Taken before the removal, so that the addImage below shows what happened: no further
        // decode if the texture stayed, one if it went.
        const int decodes = codec_->decodes.load();
        cache().removeUnusedTextures(kSpare);
        EXPECT_EQ(cache().size(), c.kept ? 1u : 0u);
        cache().addImage("ship.png");
        EXPECT_EQ(codec_->decodes.load(), decodes + (c.kept ? 0 : 1))
            << "a spared picture is not decoded again";
    }
}

TEST_F(TextureCacheTest, PicturesDecodedAheadAreTakenWithoutDecodingOnTheMainThread) {
    // The cache outlives a single test, so names left over from earlier ones are taken out and
    // dropped here.
    cache().takeMainThreadDecodes();
    cache().prefetch({"ship.png", "fast.png", "slow.png"});
    cache().prefetch({"ship.png", "slow.png"});  // fast.png is no longer wanted
    Texture2D* ship = cache().addImage("ship.png");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->getPixelsWide(), 16);
    s2d::RefPtr<Texture2D> slow;
    cache().addImageAsync("slow.png", [&slow](Texture2D* t) { slow = t; });
    cache().processAsyncCompletions();
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->getPixelsWide(), 4);
    EXPECT_EQ(cache().prefetchesPending(), 0u);
    const std::vector<std::string> onMain = cache().takeMainThreadDecodes();
    // A decode may not have begun when it was needed (then the main thread runs it); the
    // pictures come either way, and each is decoded once.
    EXPECT_LE(onMain.size(), 2u);
    const int decodes = codec_->decodes.load();
    // Two is ship and slow alone; a third appears when fast.png had already begun before the
    // second list dropped it.
    EXPECT_GE(decodes, 2);
    EXPECT_LE(decodes, 3) << "ship and slow once each, fast at most once";
    ASSERT_NE(cache().addImage("fast.png"), nullptr);
    EXPECT_EQ(cache().takeMainThreadDecodes(), std::vector<std::string>{"fast.png"})
        << "a picture no longer wanted ahead is decoded when asked for";

    // A decoder change waits for the decodes ahead or drops them: nothing decodes with a
    // decoder that is gone (AddressSanitizer watches this).
    cache().prefetch({"slow.png", "ship.png"});
    // This destroys the decoder that codec_ points at, so codec_ is not to be used after it.
    s2d::installBackend(s2d::makeNullBackend());
    EXPECT_EQ(cache().prefetchesPending(), 0u);
}

// After the renderer lost its textures, every live texture is uploaded again: cached pictures
// decoded anew from their files (as the files are now), generated ones from their sources.
TEST_F(TextureCacheTest, ReloadAllUploadsEveryLiveTextureAgain) {
    s2d::LogCapture log;
    ASSERT_TRUE(dir_.write("gone.png", "img 3 3"));
    s2d::RefPtr<Texture2D> ship = cache().addImage("ship.png");
    s2d::RefPtr<Texture2D> gone = cache().addImage("gone.png");
    s2d::RefPtr<Texture2D> fast;
    cache().addImageAsync("fast.png", [&fast](Texture2D* t) { fast = t; });
    cache().processAsyncCompletions();
    s2d::RefPtr<Texture2D> checker = Texture2D::placeholder();
    s2d::ImageData small;
    small.width = small.height = 2;
    small.rgba.assign(16, 0xff);
    // The function is the texture's source, called to make the pixels again. It gives 5 x 5 (5 * 5
    // * 4 = 100 bytes) where the first picture was 2 x 2, so the width tells whether it was used.
    s2d::RefPtr<Texture2D> drawn =
        Texture2D::createWithImage(small, "<drawn>", [](s2d::ImageData& out) {
            out.width = out.height = 5;
            out.rgba.assign(100, 0x10);
            return true;
        });
    s2d::RefPtr<Texture2D> bare = Texture2D::createWithImage(small, "<bare>");
    ASSERT_TRUE(ship && gone && fast && checker && drawn && bare);
    // In the same order as the expected table below, since the loop pairs the two by index.
    const s2d::TextureId before[] = {ship->id(),    gone->id(),  fast->id(),
                                     checker->id(), drawn->id(), bare->id()};
    // The files change only after loading: fast.png must come back with its new size, and gone.png
    // has nothing to come back from.
    ASSERT_TRUE(dir_.write("fast.png", "img 6 6"));
    std::remove((dir_.path() + "/gone.png").c_str());
    const int decodes = codec_->decodes.load();
    const std::size_t uploads = renderer_->uploads.size();

    // ship, fast, the placeholder and drawn come back; gone has no file and bare has no source.
    EXPECT_EQ(cache().reloadAll(), 4u);

    // gone.png fails before it reaches the decoder, while the placeholder and drawn need none.
    EXPECT_EQ(codec_->decodes.load(), decodes + 2) << "ship and fast decoded again";
    EXPECT_EQ(renderer_->uploads.size(), uploads + 4);
    const struct {
        const char* what;
        Texture2D* texture;
        // A texture that does not come back has id 0 but keeps its old width, so 3 and 2 are
        // expected of gone and bare.
        bool back;
        int width;
    } expected[] = {
        {"a cached file", ship.get(), true, 16},
        {"a file gone since", gone.get(), false, 3},
        {"an async load, its file changed", fast.get(), true, 6},
        {"the placeholder", checker.get(), true, 32},
        {"a generated picture", drawn.get(), true, 5},
        {"a picture without a source", bare.get(), false, 2},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(e.texture->id() != 0, e.back) << e.what;
        EXPECT_NE(e.texture->id(), before[i]) << e.what;
        EXPECT_EQ(e.texture->getPixelsWide(), e.width) << e.what;
    }
    EXPECT_EQ(renderer_->liveTextures(), 4u) << "the old ids were let go";
    EXPECT_TRUE(log.contains("gone.png")) << "the picture that did not come back is logged";
}

TEST_F(TextureCacheTest, SyncFailuresGiveNullAndLogOncePerName) {
    struct Case {
        const char* name;
        const char* reason;
    };
    // A failure is logged once per name and the cache outlives a test, so these names are ones the
    // other tests do not ask for. A name used before might log nothing here.
    const Case cases[] = {
        {"missing-sync.png", "file not found"},
        {"broken-sync.png", "cannot be decoded"},
        {"../ship.png", "file not found"},  // refused names are not found either
    };
    ASSERT_TRUE(dir_.write("broken-sync.png", "img -1 3"));
    for (const Case& c : cases) {
        // A new capture for each case, so the single line counted below covers both calls for this
        // name alone.
        s2d::LogCapture log;
        EXPECT_EQ(cache().addImage(c.name), nullptr) << c.name;
        EXPECT_EQ(cache().addImage(c.name), nullptr) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find(c.name), std::string::npos);
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(cache().size(), 0u);
}

TEST_F(TextureCacheTest, NoCodecMeansFailure) {
    // Destroys the FakeCodec, so codec_ must not be used in the rest of this test.
    s2d::backend().images.reset();
    ASSERT_TRUE(dir_.write("nocodec.png", "img 1 1"));
    s2d::LogCapture log;
    EXPECT_EQ(cache().addImage("nocodec.png"), nullptr);
    EXPECT_TRUE(log.contains("no picture decoder installed"));
    // Neither null nor a real texture, and only ever compared: finding null afterwards proves that
    // the callback ran.
    Texture2D* got = reinterpret_cast<Texture2D*>(1);
    cache().addImageAsync("nocodec.png", [&got](Texture2D* t) { got = t; });
    cache().processAsyncCompletions();
    EXPECT_EQ(got, nullptr);
}

TEST_F(TextureCacheTest, PlaceholderIsAMagentaCheckerMadeOnce) {
    s2d::LogCapture quiet;
    Texture2D* p = cache().addImageOrPlaceholder("missing.png");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isPlaceholder());
    EXPECT_EQ(p->getPixelsWide(), 32);
    EXPECT_EQ(p->getPixelsHigh(), 32);
    EXPECT_EQ(cache().addImageOrPlaceholder("also-missing.png"), p);
    EXPECT_EQ(Texture2D::placeholder(), p);
    ASSERT_EQ(renderer_->uploads.size(), 1u);
    const s2d::ImageData& img = renderer_->uploads[0];
    // Rows follow one another with four bytes a pixel, so x 8, y 0 starts at byte 32 and x 0, y 8
    // at 8 * 32 * 4 = 1024.
    auto pixel = [&img](int x, int y) {
        const uint8_t* q = &img.rgba[static_cast<std::size_t>(y * img.width + x) * 4];
        return std::vector<int>{q[0], q[1], q[2], q[3]};
    };
    const std::vector<int> magenta{255, 0, 255, 255}, black{0, 0, 0, 255};
    // Squares are 8 pixels wide, and a pixel is magenta when x / 8 + y / 8 is even: 31, 31 gives 3
    // + 3 = 6, while 8, 0 gives 1 and is black.
    EXPECT_EQ(pixel(0, 0), magenta);
    EXPECT_EQ(pixel(7, 7), magenta);
    EXPECT_EQ(pixel(8, 0), black);
    EXPECT_EQ(pixel(0, 8), black);
    EXPECT_EQ(pixel(8, 8), magenta);
    EXPECT_EQ(pixel(31, 31), magenta);
    // A real picture is not replaced by it.
    EXPECT_FALSE(cache().addImageOrPlaceholder("fast.png")->isPlaceholder());
}

TEST_F(TextureCacheTest, CreateWithImageChecksThePixels) {
    s2d::ImageData bad;
    bad.width = 4;
    bad.height = 4;
    // A 4 x 4 picture needs 64 bytes, so these 10 must be refused with null and one assertion
    // message.
    bad.rgba.resize(10);
    s2d::LogCapture quiet;
    s2d::clearAssertionMessages();
    EXPECT_EQ(Texture2D::createWithImage(bad, "bad"), nullptr);
    EXPECT_EQ(s2d::assertionMessages().size(), 1u);
    s2d::clearAssertionMessages();
    bad.rgba.resize(64);
    Texture2D* t = Texture2D::createWithImage(bad, "good");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getReferenceCount(), 1u);  // autoreleased: the pool holds it
    // SetUp drained the pool, so a single entry also means that the refused picture left nothing
    // there.
    EXPECT_EQ(s2d::AutoreleasePool::instance().size(), 1u);
}

struct Delivery {
    std::string name;
    // Null when the load failed. It holds no reference, so it is good only while the cache keeps
    // the texture.
    Texture2D* texture;
};

TEST_F(TextureCacheTest, AsyncCompletesInRequestOrderAtTheNextStep) {
    s2d::LogCapture quiet;
    std::vector<Delivery> got;
    const char* names[] = {"slow.png", "fast.png", "missing.png", "broken.png", "slow.png"};
    // n is captured by value because it changes with the loop, while got is one list that the
    // callbacks share.
    for (const char* n : names)
        cache().addImageAsync(n, [&got, n](Texture2D* t) { got.push_back({n, t}); });
    EXPECT_EQ(cache().pendingAsyncCount(), 5u);
    // However long the workers take, nothing arrives before the next step.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The wait is longer than slow.png's 60 ms, so decodes have had time to finish and only the
    // missing step holds the results back.
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(cache().size(), 0u) << "nothing is uploaded off the step";

    cache().processAsyncCompletions();  // start of the next step
    ASSERT_EQ(got.size(), 5u);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].name, names[i]);
    ASSERT_NE(got[0].texture, nullptr);
    EXPECT_EQ(got[0].texture->getPixelsWide(), 4);
    ASSERT_NE(got[1].texture, nullptr);
    EXPECT_EQ(got[1].texture->getPixelsWide(), 2);
    EXPECT_EQ(got[2].texture, nullptr) << "a missing file still completes";
    EXPECT_EQ(got[3].texture, nullptr) << "an undecodable file still completes";
    EXPECT_EQ(got[4].texture, got[0].texture) << "the same name gives the same texture";
    EXPECT_EQ(cache().textureForKey("slow.png"), got[0].texture);
    EXPECT_EQ(cache().pendingAsyncCount(), 0u);
    // slow.png, fast.png and broken.png make three; missing.png has no bytes to decode, and the
    // repeated slow.png shares the first decode.
    EXPECT_EQ(codec_->decodes.load(), 3) << "slow.png is decoded once";
    // Workers may decode, but the renderer is called only on the thread that runs the steps.
    for (std::thread::id id : renderer_->uploadThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(TextureCacheTest, RequestMadeDuringStepKCompletesAtStepKPlusOne) {
    std::vector<std::string> order;
    int step = 0;
    std::vector<int> completedAt;
    // Writes down the step beside the name. step is captured by reference, so it is the value at
    // delivery, not at the request.
    auto note = [&](const std::string& what) {
        order.push_back(what);
        completedAt.push_back(step);
    };
    // Step 0: a request; and one for a texture already cached, which also waits.
    ASSERT_NE(cache().addImage("ship.png"), nullptr);
    cache().addImageAsync("fast.png", [&](Texture2D* t) {
        note("fast");
        EXPECT_NE(t, nullptr);
        // Made during step 1 (inside a completion): due at step 2.
        cache().addImageAsync("slow.png", [&](Texture2D* s) {
            note("slow");
            EXPECT_NE(s, nullptr);
        });
    });
    cache().addImageAsync("ship.png", [&](Texture2D* t) {
        note("ship");
        EXPECT_EQ(t, cache().textureForKey("ship.png"));
    });
    EXPECT_TRUE(order.empty());
    // The loop counts with the outer step, which note reads. The third step would show a
    // completion that came late or twice.
    for (step = 1; step <= 3; ++step) cache().processAsyncCompletions();
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "ship", "slow"}));
    EXPECT_EQ(completedAt, (std::vector<int>{1, 1, 2}));
}

TEST_F(TextureCacheTest, SyncLoadWhileAnAsyncOneIsInFlight) {
    Texture2D* got = nullptr;
    cache().addImageAsync("slow.png", [&got](Texture2D* t) { got = t; });
    // Gives its texture at once, without waiting for the step, and the request still in flight
    // must then deliver this same texture instead of a second one.
    Texture2D* sync = cache().addImage("slow.png");
    ASSERT_NE(sync, nullptr);
    cache().processAsyncCompletions();
    EXPECT_EQ(got, sync);
    // Once removed, the next request decodes the file again.
    cache().removeTextureForKey("slow.png");
    // Only the difference from here is checked, so it does not matter how many decodes the first
    // half took.
    int before = codec_->decodes.load();
    cache().addImageAsync("slow.png", [&got](Texture2D* t) { got = t; });
    cache().processAsyncCompletions();
    EXPECT_EQ(codec_->decodes.load(), before + 1);
    EXPECT_NE(got, nullptr);
}

TEST_F(TextureCacheTest, ManyRequestsKeepTheirOrder) {
    // More requests than workers, with decodes of mixed length.
    for (int i = 0; i < 24; ++i) {
        std::string name = "pic" + std::to_string(i) + ".png";
        // Widths 1 to 24 tell the requests apart, and the delays run 0, 2, 4, 1, 3 ms over and
        // over, so decodes can end out of order.
        ASSERT_TRUE(
            dir_.write(name, "img " + std::to_string(i + 1) + " 1 " + std::to_string((i * 7) % 5)));
    }
    std::vector<int> widths;
    for (int i = 0; i < 24; ++i)
        cache().addImageAsync("pic" + std::to_string(i) + ".png", [&widths](Texture2D* t) {
            // A failed load is noted as -1, which no expected width equals, so it cannot pass for
            // a picture.
            widths.push_back(t ? t->getPixelsWide() : -1);
        });
    cache().processAsyncCompletions();
    ASSERT_EQ(widths.size(), 24u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(widths[static_cast<std::size_t>(i)], i + 1);
}

}  // namespace
