// Picture decoding through SDL2_image: a PNG made here decodes to the same RGBA pixels
// (on several threads at once, as the texture cache does), and bytes that are no picture
// fail without touching the output.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/backend/sdl/SdlImageCodec.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "support/TempDir.h"

namespace {

using s2d::ImageData;

// 3 x 2 pixels with distinct colours and alphas, so a swapped channel or row shows.
ImageData samplePicture() {
    ImageData img;
    img.width = 3;
    img.height = 2;
    // Row by row, 4 bytes a pixel: 3 x 2 x 4 = 24 bytes. The third pixel is blue with alpha 0, so
    // a step that drops the colour of transparent pixels would show too.
    img.rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,   0,   255, 0,
                10,  20, 30, 40,  50, 60,  70, 80,  255, 255, 255, 255};
    return img;
}

std::vector<uint8_t> pngBytes(const ImageData& img) {
    testsupport::TempDir dir;
    std::string path = dir.file("sample.png");
    EXPECT_TRUE(s2d::sdl::savePng(img, path));
    // Declared after dir, so the stream closes before the folder object is destroyed.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(SdlImageCodec, DecodesAPngToTheSameRgbaPixels) {
    ImageData original = samplePicture();
    std::vector<uint8_t> bytes = pngBytes(original);
    ASSERT_GT(bytes.size(), 8u);
    auto codec = s2d::sdl::makeImageCodec();
    ImageData out;
    ASSERT_TRUE(codec->decode(bytes, out));
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.rgba, original.rgba);
}

TEST(SdlImageCodec, DecodesOnSeveralThreadsAtOnce) {
    ImageData original = samplePicture();
    std::vector<uint8_t> bytes = pngBytes(original);
    // One codec is shared by all the threads, so decode() is tested for concurrent calls on the
    // same object.
    s2d::sdl::SdlImageCodec codec;
    constexpr int kThreads = 6;
    std::vector<ImageData> results(kThreads);
    // Ints rather than bools: vector<bool> packs its elements into shared bits, and threads
    // writing neighbouring slots would then race.
    std::vector<int> ok(kThreads, 0);
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it while the threads run; each
    // thread writes only its own slots.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) ok[t] += codec.decode(bytes, results[t]) ? 1 : 0;
        });
    // The results may be read only after every thread has finished.
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(ok[t], 20);
        EXPECT_EQ(results[t].rgba, original.rgba);
    }
}

TEST(SdlImageCodec, BytesThatAreNoPictureFailCleanly) {
    std::vector<uint8_t> png = pngBytes(samplePicture());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The last two cases are cut from a valid PNG, so their start looks right and decoding has to
    // fail further on.
    const Case cases[] = {
        {"empty", {}},
        {"garbage", std::vector<uint8_t>(64, 0xA5)},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
    };
    s2d::sdl::SdlImageCodec codec;
    for (const Case& c : cases) {
        ImageData out;
        // A marker value: if a failed decode wrote a width, the 7 would be gone.
        out.width = 7;
        EXPECT_FALSE(codec.decode(c.bytes, out)) << c.name;
        EXPECT_EQ(out.width, 7) << c.name << ": the output was touched";
        EXPECT_TRUE(out.rgba.empty()) << c.name;
    }
}

}  // namespace
