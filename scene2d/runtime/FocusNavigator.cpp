#include "scene2d/runtime/FocusNavigator.h"

#include <cmath>
#include <limits>

#include "scene2d/core/Ref.h"
#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItem.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/TransitionFade.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/RenderUtil.h"
#include "scene2d/runtime/TouchDispatcher.h"

namespace s2d {

namespace {

// How far the frame stands off the item, and its line (design points).
constexpr float kFrameMargin = 5;
constexpr float kFrameLine = 3;
constexpr float kGlowLine = 7;
const Color3B kFrameColour(255, 214, 72);

// One walk in drawing order (pre-order, shown nodes only): the last running focus scope (a
// scope inside another one, or drawn after it, wins) and every item that could take the
// focus, each with the innermost scope it lies in.
struct Walk {
    Rect screen;
    Node* scope = nullptr;
    std::vector<std::pair<MenuItem*, Node*>> items;

    void visit(Node* node, Node* in) {
        if (!node->isVisible()) return;
        if (auto* layer = dynamic_cast<Layer*>(node))
            if (layer->isFocusScope() && layer->isRunning()) scope = in = node;
        if (auto* menu = dynamic_cast<Menu*>(node)) {
            if (!menu->isEnabled() || !menu->isRunning()) return;
            for (Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<MenuItem*>(child);
                if (!item || !item->isVisible() || !item->isEnabled() || !item->isFocusable())
                    continue;
                const Rect box = FocusNavigator::worldBox(item);
                if (screen.containsPoint(Vec2(box.getMidX(), box.getMidY())))
                    items.emplace_back(item, in);
            }
            return;
        }
        for (Node* child : node->getChildren()) visit(child, in);
    }
};

// The scope and its items now (none during a scene change).
Node* walkScene(std::vector<MenuItem*>* out) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene || director->hasPendingScene() || dynamic_cast<TransitionFade*>(scene))
        return nullptr;
    Walk walk;
    const Size win = director->getWinSize();
    walk.screen = Rect(0, 0, win.width, win.height);
    walk.scope = scene;
    walk.visit(scene, scene);
    if (out)
        for (const auto& [item, in] : walk.items)
            if (in == walk.scope) out->push_back(item);
    return walk.scope;
}

Vec2 centreOf(const MenuItem* item) {
    const Rect box = FocusNavigator::worldBox(item);
    return {box.getMidX(), box.getMidY()};
}

// How far `to` lies from `from` going `direction`: the distance along it plus twice the
// distance across it; infinite when `to` is not that way (within about 63 degrees of it).
float distanceGoing(KeyDirection direction, const Vec2& from, const Vec2& to) {
    const Vec2 d = to - from;
    float along = 0, across = 0;
    switch (direction) {
        case KeyDirection::Left:
            along = -d.x;
            across = d.y;
            break;
        case KeyDirection::Right:
            along = d.x;
            across = d.y;
            break;
        case KeyDirection::Up:
            along = d.y;
            across = d.x;
            break;
        case KeyDirection::Down:
            along = -d.y;
            across = d.x;
            break;
    }
    if (along < 1 || along * 2 < std::fabs(across)) return std::numeric_limits<float>::infinity();
    return along + 2 * std::fabs(across);
}

// As a finger released on it would.
void pressItem(MenuItem* item) {
    // The call-back may remove the item, its menu or the whole screen.
    RefPtr<MenuItem> keep(item);
    RefPtr<Node> keepMenu(item->getParent());
    item->selected();
    item->unselected();
    item->activate();
}

bool contains(const std::vector<MenuItem*>& items, const MenuItem* item) {
    for (const MenuItem* i : items)
        if (i == item) return true;
    return false;
}

}  // namespace

Rect FocusNavigator::worldBox(const MenuItem* item) {
    return item->nodeToWorldTransform().applyToRect(Rect(Vec2(), item->getContentSize()));
}

Node* FocusNavigator::scope() const {
    return walkScene(nullptr);
}

std::vector<MenuItem*> FocusNavigator::candidates() const {
    std::vector<MenuItem*> out;
    walkScene(&out);
    return out;
}

bool FocusNavigator::isShown() const {
    return keyUsed_ &&
           Director::getInstance()->getTouchDispatcher()->touchesBegun() == touchesAtKey_;
}

void FocusNavigator::use() {
    keyUsed_ = true;
    touchesAtKey_ = Director::getInstance()->getTouchDispatcher()->touchesBegun();
}

void FocusNavigator::focusOn(MenuItem* item, Node* in) {
    const bool changed = item != focused_;
    focused_ = item;
    focusScope_ = in;
    if (!item) return;
    lastCentre_ = centreOf(item);
    if (changed) item->focused();
}

MenuItem* FocusNavigator::current() {
    std::vector<MenuItem*> items;
    Node* in = walkScene(&items);
    if (items.empty()) {
        focused_ = nullptr;
        focusScope_ = in;
        // A screen without buttons hides the focus (between two screens it stays shown).
        if (in) keyUsed_ = false;
        return nullptr;
    }
    const bool shown = isShown();
    if (shown && contains(items, focused_)) {
        lastCentre_ = centreOf(focused_);
        return focused_;
    }
    MenuItem* pick = nullptr;
    if (shown && focused_ && in == focusScope_) {
        // Same screen, the item went: the nearest one to its place.
        float best = std::numeric_limits<float>::infinity();
        for (MenuItem* item : items) {
            const Vec2 d = centreOf(item) - lastCentre_;
            const float distance = d.x * d.x + d.y * d.y;
            if (distance < best) {
                best = distance;
                pick = item;
            }
        }
    }
    if (!pick)
        for (MenuItem* item : items)
            if (item->isPreferredFocus()) {
                pick = item;
                break;
            }
    if (!pick) {
        // The top-left one.
        for (MenuItem* item : items) {
            if (!pick) {
                pick = item;
                continue;
            }
            const Vec2 c = centreOf(item), p = centreOf(pick);
            if (c.y > p.y + 0.5f || (std::fabs(c.y - p.y) <= 0.5f && c.x < p.x)) pick = item;
        }
    }
    focusOn(pick, in);
    return pick;
}

void FocusNavigator::reveal() {
    const bool wasShown = isShown();
    use();
    if (!wasShown) focused_ = nullptr;  // a new look: the screen's preferred item
    current();
}

void FocusNavigator::move(KeyDirection direction) {
    if (!isShown()) return reveal();
    MenuItem* from = current();
    if (!from) return;
    const Vec2 at = centreOf(from);
    MenuItem* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (MenuItem* item : candidates()) {
        if (item == from) continue;
        const float d = distanceGoing(direction, at, centreOf(item));
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
        }
    }
    if (best) focusOn(best, scope());
}

void FocusNavigator::setFocus(MenuItem* item) {
    if (!item || !contains(candidates(), item)) return;
    use();
    focusOn(item, scope());
}

bool FocusNavigator::press() {
    const bool wasShown = isShown();
    use();
    if (!wasShown) focused_ = nullptr;  // what is not shown is not pressed: the preferred one
    MenuItem* item = current();
    if (!item) return false;
    pressItem(item);
    return true;
}

bool FocusNavigator::pressBack() {
    for (MenuItem* item : candidates()) {
        if (!item->isBackItem()) continue;
        pressItem(item);
        return true;
    }
    return false;
}

void FocusNavigator::update() {
    if (isShown()) current();
}

void FocusNavigator::draw(RenderContext& ctx) {
    if (!isShown() || !focused_ || !contains(candidates(), focused_)) return;
    Rect box = worldBox(focused_);
    box.origin -= Vec2(kFrameMargin, kFrameMargin);
    box.size.width += 2 * kFrameMargin;
    box.size.height += 2 * kFrameMargin;
    // A slow pulse (game steps, so the same input draws the same frames).
    const double phase = static_cast<double>(Director::getInstance()->getTotalFrames()) * 0.12;
    const auto alpha = static_cast<uint8_t>(190 + 65 * std::sin(phase));
    const AffineTransform world = AffineTransform::identity();
    auto outline = [&](float line, uint8_t a) {
        const float x = box.origin.x, y = box.origin.y;
        const float w = box.size.width, h = box.size.height;
        const Color4B c = colorWithOpacity(kFrameColour, a);
        const QuadUV uv = fullQuadUV();
        drawQuad(ctx, 0, world, Rect(x - line, y + h, w + 2 * line, line), uv, c);
        drawQuad(ctx, 0, world, Rect(x - line, y - line, w + 2 * line, line), uv, c);
        drawQuad(ctx, 0, world, Rect(x - line, y, line, h), uv, c);
        drawQuad(ctx, 0, world, Rect(x + w, y, line, h), uv, c);
    };
    outline(kGlowLine, static_cast<uint8_t>(alpha / 4));
    outline(kFrameLine, alpha);
}

void FocusNavigator::reset() {
    focused_ = nullptr;
    focusScope_ = nullptr;
    lastCentre_ = Vec2();
    keyUsed_ = false;
    touchesAtKey_ = Director::getInstance()->getTouchDispatcher()->touchesBegun();
}

}  // namespace s2d
