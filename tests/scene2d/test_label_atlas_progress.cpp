/*
 * Checks the geometry that number labels and progress bars or dials produce, without a window or a
 * graphics card. A null backend is installed for each test, plain white textures stand in for
 * artwork, and nodes are drawn directly into a renderer that keeps their vertices. Label tests
 * count those vertices, dial tests add up the triangles' area, and bar tests ask the node for its
 * region without drawing. The recorder gathers across draws, so a separate one is made for each
 * drawing that is measured.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene2d/assets/Texture.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"

namespace {

// Collects the triangles a node draws.
class RecordingRenderer : public s2d::NullRenderer {
public:
    void drawTriangles(s2d::TextureId t, const s2d::Vertex* v, std::size_t n,
                       s2d::BlendMode b) override {
        // The null renderer still gets the call; the vertices are then copied, so they can be read
        // after the node's own array is gone.
        NullRenderer::drawTriangles(t, v, n, b);
        vertices.insert(vertices.end(), v, v + n);
    }
    // Area covered by the recorded triangles.
    double area() const {
        double sum = 0;
        // Written as i + 2 < size rather than size - 2, which would wrap to a huge number for an
        // empty recording. Vertices left over after the last full triangle are skipped.
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            const auto& a = vertices[i];
            const auto& b = vertices[i + 1];
            const auto& c = vertices[i + 2];
            // Half the cross product of two edges. For (0, 0), (20, 0), (0, 20) it is 400 / 2 =
            // 200. The absolute value makes the winding irrelevant, but overlapping triangles
            // would be counted twice.
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return sum;
    }
    std::vector<s2d::Vertex> vertices;
};

s2d::Texture2D* makeTexture(int w, int h) {
    s2d::ImageData img;
    img.width = w;
    img.height = h;
    // Four bytes for each pixel, all 255: opaque white.
    img.rgba.assign(static_cast<size_t>(w * h * 4), 255);
    return s2d::Texture2D::createWithImage(img, "test");
}

class RichNodes : public ::testing::Test {
protected:
    // The backend has to be in place before a test makes its first texture.
    void SetUp() override { s2d::installBackend(s2d::makeNullBackend()); }
    void TearDown() override { s2d::Director::getInstance()->reset(); }
};

TEST_F(RichNodes, LabelAtlasSizeFollowsTheTextAndSkipsGlyphsOutsideTheMap) {
    s2d::RefPtr<s2d::Texture2D> tex(makeTexture(170, 30));  // ten glyphs 17 x 30
    s2d::LabelAtlas* label = s2d::LabelAtlas::createWithTexture("12", tex.get(), 17, 30, '0');
    ASSERT_NE(label, nullptr);
    // Two glyphs of 17 give 34. In "100%" below the width is 4 x 17 = 68, so the character without
    // a glyph still takes up its place.
    EXPECT_EQ(label->getContentSize(), s2d::Size(34, 30));
    label->setString("100%");
    EXPECT_EQ(label->getContentSize(), s2d::Size(68, 30));
    EXPECT_EQ(label->getString(), "100%");
    RecordingRenderer r;
    s2d::RenderContext ctx{&r};
    // Three glyphs of two triangles with three vertices each make the 18 vertices expected.
    label->draw(ctx, s2d::AffineTransform::identity(), 255);
    // '%' lies before '0': three glyphs drawn, a gap left for the fourth.
    EXPECT_EQ(r.vertices.size(), 18u);
    // A glyph width of zero cannot divide the texture into cells, so creation gives null, as it
    // does without a texture.
    EXPECT_EQ(s2d::LabelAtlas::createWithTexture("1", tex.get(), 0, 30, '0'), nullptr);
    EXPECT_EQ(s2d::LabelAtlas::createWithTexture("1", nullptr, 17, 30, '0'), nullptr);
}

// The expected region is in fractions of the sprite, from 0 to 1, with y counted from the bottom.
struct BarCase {
    s2d::Vec2 midpoint, rate;
    float percent;
    s2d::Rect expected;
};

// An axis with rate 0 stays full, and one with rate 1 has the percentage as its length. The
// midpoint shares out what is left: at 25 percent with midpoint 1 the origin is 0.75, and at 50
// percent with midpoint 0.5 it is 0.25, leaving equal gaps on both sides.
TEST_F(RichNodes, BarRegionGrowsFromTheMidpointAlongTheRate) {
    const BarCase cases[] = {
        {{0, 0}, {1, 0}, 0, {0, 0, 0, 1}},          // fills from the left
        {{0, 0}, {1, 0}, 40, {0, 0, 0.4f, 1}},
        {{0, 0}, {1, 0}, 100, {0, 0, 1, 1}},
        {{1, 0}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},  // from the right
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {{0, 0}, {0, 1}, 30, {0, 0, 1, 0.3f}},       // from the bottom
    };
    s2d::RefPtr<s2d::Texture2D> tex(makeTexture(100, 20));
    for (const BarCase& c : cases) {
        s2d::ProgressTimer* bar = s2d::ProgressTimer::create(s2d::Sprite::createWithTexture(tex.get()));
        ASSERT_NE(bar, nullptr);
        bar->setType(s2d::ProgressType::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        s2d::Rect r = bar->barRegion();
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-5) << c.percent;
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-5) << c.percent;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5) << c.percent;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5) << c.percent;
    }
}

TEST_F(RichNodes, RadialSweepCoversItsShareOfTheSprite) {
    s2d::RefPtr<s2d::Texture2D> tex(makeTexture(40, 40));
    s2d::ProgressTimer* dial = s2d::ProgressTimer::create(s2d::Sprite::createWithTexture(tex.get()));
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->getContentSize(), s2d::Size(40, 40));
    // With the centre as midpoint, each eighth of a turn covers an eighth of the square.
    for (float percent : {12.5f, 25.0f, 62.5f, 100.0f}) {
        RecordingRenderer r;
        s2d::RenderContext ctx{&r};
        dial->setPercentage(percent);
        dial->draw(ctx, s2d::AffineTransform::identity(), 255);
        EXPECT_NEAR(r.area(), 1600.0 * percent / 100.0, 0.5) << percent;
    }
    // The first eighth lies right of twelve o'clock (clockwise sweep).
    RecordingRenderer r;
    s2d::RenderContext ctx{&r};
    dial->setPercentage(12.5f);
    dial->draw(ctx, s2d::AffineTransform::identity(), 255);
    // The centre line is at x = 20, half the width. The sweep's first edge lies on it, hence the
    // small allowance for rounding.
    for (const auto& v : r.vertices) EXPECT_GE(v.x, 20 - 1e-3);
    // A percentage above the range is cut to 100 when it is set, so reading it back gives the cut
    // value.
    dial->setPercentage(150);
    EXPECT_EQ(dial->getPercentage(), 100);
    EXPECT_EQ(s2d::ProgressTimer::create(nullptr), nullptr);
}

}  // namespace
