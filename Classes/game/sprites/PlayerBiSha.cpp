/*
 * Builds a bomber around one child picture and, when its attack ends, sends it on a single last
 * flight. biShaFinished drives that flight: findDiveTarget supplies a point, directionDegrees and
 * noseRotationFor turn the nose towards it, and a sequence moves the plane and then calls destroy.
 * With the hit, step and draw overrides empty, that sequence does all the remaining work.
 */
#include "game/sprites/PlayerBiSha.h"

#include <cmath>

#include "game/constants/Config.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/nodes/Sprite.h"

PlayerBiSha* PlayerBiSha::create(int type) {
    auto* p = new (std::nothrow) PlayerBiSha();
    if (p && p->initBiSha(type)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool PlayerBiSha::initBiSha(int /*type*/) {
    if (!Sprite::init()) return false;
    s2d::Sprite* picture = s2d::Sprite::create(kPicture);
    if (!picture) return false;
    picture->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    picture->setPosition(0, 0);
    addChild(picture);
    // Kept because the node itself has no picture; biShaFinished adds this height to the exit
    // path.
    size = picture->getContentSize();
    return true;
}

void PlayerBiSha::destroy() {
    removeFromParentAndCleanup(true);
}

void PlayerBiSha::hurt(int /*damage*/) {}

s2d::Rect PlayerBiSha::collideRect() const {
    return getBoundingBox();
}

bool PlayerBiSha::isActive() const {
    return true;
}

void PlayerBiSha::update(float /*dt*/) {}

void PlayerBiSha::draw(s2d::RenderContext& /*ctx*/, const s2d::AffineTransform& /*nodeToWorld*/,
                       uint8_t /*opacity*/) {}

bool PlayerBiSha::findDiveTarget(const s2d::RefVector<s2d::Node>* enemies, const s2d::Size& win,
                                 s2d::Vec2* target) {
    if (!enemies) return false;
    const s2d::Rect screen(0, 0, win.width, win.height);
    for (std::size_t i = 0; i < enemies->size(); ++i) {
        s2d::Node* enemy = enemies->at(i);
        if (enemy && screen.containsPoint(enemy->getPosition())) {
            if (target) *target = enemy->getPosition();
            return true;
        }
    }
    return false;
}

float PlayerBiSha::directionDegrees(const s2d::Vec2& from, const s2d::Vec2& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (dx == 0 && dy == 0) return 0;
    float deg = std::atan2(dy, dx) * 180.0f / 3.14159265f;
    // atan2 gives -180 to 180, so straight down comes as -90 and leaves as 270.
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float, which would break the
    // range; it becomes 0.
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
}

float PlayerBiSha::noseRotationFor(float direction) {
    // Up (90) gives 0, right (0) gives 90, and down (270) gives -180, half a turn.
    return 90.0f - direction;
}

void PlayerBiSha::biShaFinished() {
    const s2d::Size win = getWinSize();
    s2d::Vec2 target;
    s2d::FiniteTimeAction* move = nullptr;
    if (findDiveTarget(Config::sharedConfig()->getGlobalLists().enemyItems(), win, &target)) {
        // The nose turns to the target; the engine's rotation is degrees clockwise from the
        // picture's upward nose.
        setRotation(noseRotationFor(directionDegrees(getPosition(), target)));
        move = s2d::MoveTo::create(kDiveSeconds, target);
    } else {
        move = s2d::MoveBy::create(kDiveSeconds, s2d::Vec2(0, win.height + size.height));
    }
    runAction(s2d::Sequence::create(move, s2d::CallFunc::create([this] { destroy(); })));
}
