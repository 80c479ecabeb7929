/*
 * Computes texture coordinates for a picture region and submits textured quads to the renderer.
 * UVs are tied to the displayed corners, so rotation and flips are settled in quadUVForRect, and
 * drawQuad only pairs each corner with its transformed position. In the texture v grows downward,
 * while local y grows upward.
 */
#include "scene2d/runtime/RenderUtil.h"

#include <utility>

#include "scene2d/runtime/Director.h"

namespace s2d {

QuadUV quadUVForRect(const Size& textureSize, const Rect& r, bool rotated, bool flipX, bool flipY) {
    QuadUV uv;
    // An empty texture size becomes 1, which avoids dividing by zero.
    float tw = textureSize.width > 0 ? textureSize.width : 1;
    float th = textureSize.height > 0 ? textureSize.height : 1;
    float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    if (!rotated) {
        float u0 = x / tw, u1 = (x + w) / tw, v0 = y / th, v1 = (y + h) / th;
        uv.topLeft = {u0, v0};
        uv.topRight = {u1, v0};
        uv.bottomLeft = {u0, v1};
        uv.bottomRight = {u1, v1};
    } else {
        // Stored turned clockwise: the region is h wide and w tall in the texture; the
        // picture's top-left sits at the region's top-right, its bottom-left at the top-left.
        float u0 = x / tw, u1 = (x + h) / tw, v0 = y / th, v1 = (y + w) / th;
        // Example: a 30 x 40 picture stored at (10, 20) in a 100 x 200 texture spans u 0.1 to 0.5
        // and v 0.1 to 0.25, so topLeft is (0.5, 0.1).
        uv.topLeft = {u1, v0};
        uv.topRight = {u1, v1};
        uv.bottomLeft = {u0, v0};
        uv.bottomRight = {u0, v1};
    }
    // Flipping after the rotation branch makes it mirror the picture as displayed, not as stored.
    if (flipX) {
        std::swap(uv.topLeft, uv.topRight);
        std::swap(uv.bottomLeft, uv.bottomRight);
    }
    if (flipY) {
        std::swap(uv.topLeft, uv.bottomLeft);
        std::swap(uv.topRight, uv.bottomRight);
    }
    return uv;
}

QuadUV fullQuadUV() {
    return {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
}

void drawQuad(RenderContext& ctx, TextureId texture, const AffineTransform& m, const Rect& local,
              const QuadUV& uv, const Color4B& color, BlendMode blend) {
    if (!ctx.renderer || color.a == 0) return;
    Vec2 bl = m.apply(Vec2(local.getMinX(), local.getMinY()));
    Vec2 br = m.apply(Vec2(local.getMaxX(), local.getMinY()));
    Vec2 tl = m.apply(Vec2(local.getMinX(), local.getMaxY()));
    Vec2 tr = m.apply(Vec2(local.getMaxX(), local.getMaxY()));
    auto vertex = [&color](const Vec2& p, const Vec2& t) { return makeVertex(p, t, color); };
    // Both triangles share the br-tl edge and wind the same way.
    const Vertex quad[6] = {vertex(bl, uv.bottomLeft),  vertex(br, uv.bottomRight),
                            vertex(tl, uv.topLeft),     vertex(tl, uv.topLeft),
                            vertex(br, uv.bottomRight), vertex(tr, uv.topRight)};
    ctx.renderer->drawTriangles(texture, quad, 6, blend);
}

}  // namespace s2d
