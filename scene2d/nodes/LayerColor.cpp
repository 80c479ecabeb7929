/*
 * Fills a layer's content box with one colour. Creation and init lead to initWithColor, which
 * splits the colour into the node's colour and opacity; draw joins them again and reads the
 * content size each time.
 */
#include "scene2d/nodes/LayerColor.h"

#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/RenderUtil.h"

namespace s2d {

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init, which sets the window size.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // The alpha lives on as the node's opacity: (255, 0, 0, 128) becomes red at opacity 128.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) {
    drawQuad(ctx, 0, nodeToWorld, Rect(Vec2(), contentSize_), fullQuadUV(),
             colorWithOpacity(color_, opacity), blend_);
}

}  // namespace s2d
