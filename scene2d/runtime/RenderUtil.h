#pragma once
// Helpers for nodes that draw quads: texture coordinates of a picture region and the two
// triangles of a quad in world space. Main thread only.
#include "scene2d/backend/Backend.h"
#include "scene2d/core/Color.h"
#include "scene2d/core/Geometry.h"

namespace s2d {

class Texture2D;
struct RenderContext;

// Texture coordinates of the four corners of a quad as it is displayed.
struct QuadUV {
    Vec2 bottomLeft, bottomRight, topLeft, topRight;
};

// UVs of `pixelRect` (origin top-left, in texture pixels; the size as displayed) in a texture
// of `textureSize` pixels. `rotated`: the region is stored turned 90 degrees clockwise in the
// texture (it occupies pixelRect.size.height x pixelRect.size.width there).
QuadUV quadUVForRect(const Size& textureSize, const Rect& pixelRect, bool rotated, bool flipX,
                     bool flipY);
// The whole texture, upright.
QuadUV fullQuadUV();

// Emits the quad `local` (in node space) as two triangles, transformed to world space, in
// one colour (alpha = opacity). texture 0 draws untextured geometry.
void drawQuad(RenderContext& ctx, TextureId texture, const AffineTransform& nodeToWorld,
              const Rect& local, const QuadUV& uv, const Color4B& color,
              BlendMode blend = BlendMode::Alpha);

// A vertex at world point `p` with texture coordinate `t`.
inline Vertex makeVertex(const Vec2& p, const Vec2& t, const Color4B& color) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.u = t.x;
    v.v = t.y;
    v.color = color;
    return v;
}

// Colour with the node's displayed opacity as alpha.
inline Color4B colorWithOpacity(const Color3B& c, uint8_t opacity) {
    return {c.r, c.g, c.b, opacity};
}

}  // namespace s2d
