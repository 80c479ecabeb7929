#pragma once
// A layer that draws a solid coloured rectangle over its content size.
#include "scene2d/backend/Backend.h"
#include "scene2d/nodes/Layer.h"

namespace s2d {

class LayerColor : public Layer {
public:
    // The design size, in `color` (its alpha is the opacity).
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    S2D_CREATE_FUNC(LayerColor)
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    const char* className() const override { return "LayerColor"; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) override;
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

private:
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace s2d
