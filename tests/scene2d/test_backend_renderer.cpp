// The SDL renderer on an offscreen window: where design points land for several window
// shapes, black letterbox borders, batching and the two blend modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Log.h"

namespace {

using s2d::BlendMode;
using s2d::Color4B;
using s2d::ImageData;
using s2d::Rect;
using s2d::Size;
using s2d::Vertex;
using s2d::sdl::SdlRenderer;
using s2d::sdl::SdlWindow;

// Draws frames in design coordinates, 480 x 800 points with y up, and checks the pixels that come
// out. A test opens a window of some size, brackets its quads with beginFrame and endFrame, then
// calls read() to copy the frame into frame_, which at() and atDesign() look up. The expected
// viewport is worked out here by showAll, and the same rectangle is given to the renderer, so
// drawing and probing agree on the scale. SDL video is started once for the suite, and each window
// and renderer must be gone before it is shut down.
const Size kDesign(480, 800);

// Ints rather than bytes, so that failure messages print numbers and not characters.
struct Pixel {
    int r, g, b, a;
};

// The show-all viewport for a window, as the director computes it.
Rect showAll(int w, int h) {
    // The smaller ratio fits the whole design area, and the rest is split evenly into borders. A
    // 960 x 800 window gives min(2, 1) = 1, so the viewport is 480 x 800 at x = 240.
    float s = std::min(w / kDesign.width, h / kDesign.height);
    float vw = kDesign.width * s, vh = kDesign.height * s;
    return Rect((w - vw) / 2, (h - vh) / 2, vw, vh);
}

// Two triangles covering the design rectangle (x0, y0)-(x1, y1), y up.
void quad(SdlRenderer& r, s2d::TextureId tex, float x0, float y0, float x1, float y1, Color4B c,
          BlendMode blend = BlendMode::Alpha) {
    // Texture v runs downwards while y runs up, so the top corners take v = 0, the first image
    // row.
    Vertex bl{x0, y0, 0, 1, c}, br{x1, y0, 1, 1, c}, tl{x0, y1, 0, 0, c}, tr{x1, y1, 1, 0, c};
    Vertex v[6] = {bl, br, tl, br, tr, tl};
    r.drawTriangles(tex, v, 6, blend);
}

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void open(int w, int h) {
        // An earlier renderer goes before the window it was made from, which the assignment below
        // replaces.
        renderer_.reset();
        window_ = SdlWindow::open("renderer test", w, h, false);
        ASSERT_NE(window_, nullptr);
        renderer_ = window_->makeRenderer();
        // Later sums use the drawable size in pixels, which can differ from the window size asked
        // for.
        Size px = window_->drawableSize();
        width_ = static_cast<int>(px.width);
        height_ = static_cast<int>(px.height);
    }
    void TearDown() override {
        // Same order as in open(): the renderer first, then its window.
        renderer_.reset();
        window_.reset();
    }

    void read() {
        ASSERT_TRUE(renderer_->readPixels(frame_));
        ASSERT_EQ(frame_.width, width_);
        ASSERT_EQ(frame_.height, height_);
    }
    Pixel at(int x, int y) const {
        // Four bytes a pixel, top row first. Needs a frame from read() and a position inside it,
        // as nothing is checked here.
        const uint8_t* p = &frame_.rgba[(static_cast<size_t>(y) * frame_.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The window pixel under design point (x, y).
    Pixel atDesign(float x, float y) const {
        // Scales the point, adds the border and turns y over. In the 240 x 400 window the scale is
        // 0.5, so design (150, 250) is pixel (75, (800 - 250) * 0.5 = 275).
        Rect vp = showAll(width_, height_);
        float s = vp.size.width / kDesign.width;
        return at(static_cast<int>(vp.origin.x + x * s),
                  static_cast<int>(vp.origin.y + (kDesign.height - y) * s));
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlRenderer> renderer_;
    int width_ = 0, height_ = 0;
    ImageData frame_;
};

// Alpha is left out; the tolerance absorbs rounding in blending and sampling.
bool isColor(const Pixel& p, int r, int g, int b, int tolerance = 8) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

struct WindowCase {
    const char* name;
    int width, height;
};

class RendererPlacement : public RendererTest, public ::testing::WithParamInterface<WindowCase> {};

// A red quad at known design coordinates over a blue design area; a green quad reaching
// past both sides of the design area must not paint the borders.
TEST_P(RendererPlacement, QuadLandsInTheViewportAndBordersStayBlack) {
    const WindowCase& c = GetParam();
    open(c.width, c.height);
    renderer_->beginFrame(showAll(width_, height_), kDesign);
    quad(*renderer_, 0, 0, 0, 480, 800, Color4B(0, 0, 255, 255));
    // Reaches 200 points past each side, so without clipping to the viewport it would paint the
    // side borders of the wide window.
    quad(*renderer_, 0, -200, 0, 680, 40, Color4B(0, 255, 0, 255));
    quad(*renderer_, 0, 100, 200, 200, 300, Color4B(255, 0, 0, 255));
    renderer_->endFrame();
    read();

    EXPECT_TRUE(isColor(atDesign(150, 250), 255, 0, 0)) << "inside the red quad";
    EXPECT_TRUE(isColor(atDesign(105, 295), 255, 0, 0)) << "near its top-left corner";
    EXPECT_TRUE(isColor(atDesign(150, 320), 0, 0, 255)) << "above it (y is up)";
    EXPECT_TRUE(isColor(atDesign(150, 180), 0, 0, 255)) << "below it";
    EXPECT_TRUE(isColor(atDesign(80, 250), 0, 0, 255)) << "left of it";
    EXPECT_TRUE(isColor(atDesign(240, 20), 0, 255, 0)) << "the green strip";

    Rect vp = showAll(width_, height_);
    // Only borders that exist are probed: 240 pixels at each side for "wide", 100 above and below
    // for "tall", none for the other two.
    if (vp.origin.x >= 2) {
        // Five rows from the bottom is about design y = 5, level with the green strip, where a
        // leak would show.
        EXPECT_TRUE(isColor(at(0, height_ - 5), 0, 0, 0)) << "left border by the green strip";
        EXPECT_TRUE(isColor(at(width_ - 1, height_ / 2), 0, 0, 0)) << "right border";
    }
    if (vp.origin.y >= 2) {
        EXPECT_TRUE(isColor(at(width_ / 2, 0), 0, 0, 0)) << "top border";
        EXPECT_TRUE(isColor(at(width_ / 2, height_ - 1), 0, 0, 0)) << "bottom border";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RendererPlacement,
                         ::testing::Values(WindowCase{"design", 480, 800},
                                           WindowCase{"wide", 960, 800},
                                           WindowCase{"tall", 480, 1000},
                                           WindowCase{"half", 240, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, ConsecutiveDrawsWithTheSameTextureAndBlendAreOneCall) {
    open(480, 800);
    // 2 x 2 pixels of 4 bytes are 16 bytes, all 255: opaque white.
    ImageData white{2, 2, std::vector<uint8_t>(16, 255)};
    s2d::TextureId a = renderer_->createTexture(white);
    s2d::TextureId b = renderer_->createTexture(white);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(a, b);

    renderer_->beginFrame(showAll(480, 800), kDesign);
    for (int i = 0; i < 10; ++i) quad(*renderer_, a, i * 10.f, 0, i * 10.f + 5, 5, Color4B());
    renderer_->endFrame();
    EXPECT_EQ(renderer_->drawCallCount(), 1u);

    renderer_->beginFrame(showAll(480, 800), kDesign);
    quad(*renderer_, a, 0, 0, 5, 5, Color4B());
    quad(*renderer_, a, 0, 0, 5, 5, Color4B(), BlendMode::Additive);  // blend changes
    quad(*renderer_, b, 0, 0, 5, 5, Color4B(), BlendMode::Additive);  // texture changes
    quad(*renderer_, b, 0, 0, 5, 5, Color4B(), BlendMode::Additive);
    quad(*renderer_, 0, 0, 0, 5, 5, Color4B(), BlendMode::Additive);  // untextured
    quad(*renderer_, a, 0, 0, 5, 5, Color4B());
    renderer_->endFrame();
    // Six quads, of which only the two additive ones with b are neighbours that share texture and
    // blend. The last quad matches the first but is not merged with it, since that would change
    // the drawing order.
    EXPECT_EQ(renderer_->drawCallCount(), 5u);

    // The count starts again with each frame; an empty frame issues nothing.
    renderer_->beginFrame(showAll(480, 800), kDesign);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->drawCallCount(), 0u);
}

TEST_F(RendererTest, AlphaAndAdditiveBlending) {
    open(480, 800);
    renderer_->beginFrame(showAll(480, 800), kDesign);
    quad(*renderer_, 0, 0, 0, 480, 800, Color4B(255, 0, 0, 255));
    quad(*renderer_, 0, 0, 0, 240, 800, Color4B(0, 255, 0, 255), BlendMode::Additive);
    quad(*renderer_, 0, 240, 0, 480, 800, Color4B(0, 0, 255, 128), BlendMode::Alpha);
    renderer_->endFrame();
    read();
    Pixel p = atDesign(100, 400);
    EXPECT_TRUE(isColor(p, 255, 255, 0)) << "red plus green: " << p.r << "," << p.g << "," << p.b;
    // Alpha 128 is about half: blue gives 255 * 128 / 255 = 128, and red keeps 255 * 127 / 255 =
    // 127.
    EXPECT_TRUE(isColor(atDesign(400, 400), 127, 0, 128, 12)) << "half blue over red";
}

TEST_F(RendererTest, TexturesAreSampledTopRowFirstAndTintedByVertexColour) {
    open(480, 800);
    // One column: red on top, blue below.
    ImageData img{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};
    s2d::TextureId tex = renderer_->createTexture(img);
    ASSERT_NE(tex, 0u);
    renderer_->beginFrame(showAll(480, 800), kDesign);
    // Two rows stretched over 400 points: red fills y 600 to 800, blue 400 to 600. The probes at
    // 700 and 500 sit at the row centres, where filtering does not mix the two.
    quad(*renderer_, tex, 0, 400, 200, 800, Color4B());
    // The tint multiplies each channel, so red times (0, 0, 1) is black and blue stays blue.
    quad(*renderer_, tex, 240, 400, 440, 800, Color4B(0, 0, 255, 255));  // tint keeps blue
    renderer_->endFrame();
    read();
    EXPECT_TRUE(isColor(atDesign(100, 700), 255, 0, 0, 20)) << "upper quarter: top row";
    EXPECT_TRUE(isColor(atDesign(100, 500), 0, 0, 255, 20)) << "lower quarter: bottom row";
    EXPECT_TRUE(isColor(atDesign(340, 700), 0, 0, 0, 20)) << "red tinted blue is black";
    EXPECT_TRUE(isColor(atDesign(340, 500), 0, 0, 255, 20));

    // A destroyed texture is gone; drawing its id again is absorbed and logged.
    s2d::LogCapture capture;
    renderer_->destroyTexture(tex);
    EXPECT_EQ(renderer_->liveTextures(), 0u);
    renderer_->beginFrame(showAll(480, 800), kDesign);
    quad(*renderer_, tex, 0, 0, 10, 10, Color4B());
    renderer_->endFrame();
}

TEST_F(RendererTest, EmptyOrShortImagesMakeNoTexture) {
    open(480, 800);
    s2d::LogCapture capture;
    // The message list is shared, so it is emptied first for the count below to cover this test
    // alone.
    s2d::clearAssertionMessages();
    EXPECT_EQ(renderer_->createTexture(ImageData{}), 0u);
    // 4 x 4 pixels need 64 bytes and only 10 are given; like the empty image, this yields id 0 and
    // one assertion message.
    EXPECT_EQ(renderer_->createTexture(ImageData{4, 4, std::vector<uint8_t>(10, 0)}), 0u);
    EXPECT_EQ(renderer_->liveTextures(), 0u);
    EXPECT_EQ(s2d::assertionMessages().size(), 2u);
    s2d::clearAssertionMessages();
}

}  // namespace
