/*
 * Scrolls a battle map made of two stacked copies of one picture. build() must succeed first, as
 * it sets the sprites, height and window width that step() relies on; until then step() does
 * nothing. Each step moves the scroll offset, derives the sideways shift from the plane and places
 * both copies from these two values.
 */
#include "game/gameplay/GameBackground.h"

#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/Sprite.h"

std::string GameBackground::pictureForStage(int stage) {
    switch (stage) {
        case 1:
        case 6:
        case 8:
            return "map/map_bg_01.jpg";
        case 2:
            return "map/map_bg_02.jpg";
        case 3:
            return "map/map_bg_03.jpg";
        case 4:
            return "map/map_bg_04.jpg";
        case 5:
        case 7:
            return "map/map_bg_05.jpg";
        default:
            return "";
    }
}

bool GameBackground::build(s2d::Node* parent, int stage, float width) {
    const std::string picture = pictureForStage(stage);
    if (!parent || picture.empty()) return false;
    s2d::Sprite* lowerCopy = s2d::Sprite::create(picture);
    if (!lowerCopy) return false;
    // The second copy shares the first one's texture when there is one, so both have the same
    // picture and height.
    s2d::Sprite* upperCopy = lowerCopy->getTexture()
                                 ? s2d::Sprite::createWithTexture(lowerCopy->getTexture())
                                 : s2d::Sprite::create(picture);
    if (!upperCopy) return false;
    // Members are set only once both sprites exist, so a failed build leaves them as they were.
    winWidth = width;
    bgLower = lowerCopy;
    bgHeight = bgLower->getContentSize().height;
    bgLower->setAnchorPoint(s2d::Vec2(0.5f, 0));
    bgX = static_cast<int>(winWidth / 2);
    bgScrollY = 0;
    bgShiftX = 0;
    bgLower->setPosition(winWidth / 2, 0);
    parent->addChild(bgLower, kZ);
    bgUpper = upperCopy;
    bgUpper->setAnchorPoint(s2d::Vec2(0.5f, 0));
    bgUpper->setPosition(winWidth / 2, bgHeight);
    parent->addChild(bgUpper, kZ);
    return true;
}

// With a width of 480 the centre is 240 and the margin 20, so the band is 220 ... 260: a plane at
// 210 gives -10, one at 300 gives 40, held to 20.
int GameBackground::shiftFor(float planeX, float width, int shift) {
    const float centre = width / 2;
    const int margin = static_cast<int>(260 - width / 2);
    if (planeX < centre - static_cast<float>(margin)) {
        shift = static_cast<int>(planeX - (centre - static_cast<float>(margin)));
    } else if (planeX > centre + static_cast<float>(margin)) {
        shift = static_cast<int>(planeX - (centre + static_cast<float>(margin)));
    }
    if (shift < -(kMaxShift - 1)) shift = -kMaxShift;
    if (shift > kMaxShift - 1) shift = kMaxShift;
    return shift;
}

void GameBackground::step(bool hasPlane, float planeX) {
    if (!bgLower || !bgUpper) return;
    // With a height of 800, offset -800 looks the same as 0, so the step after it starts from 0
    // and shows -5.
    if (bgScrollY <= -bgHeight) bgScrollY = 0;
    bgScrollY -= kScrollStep;
    if (hasPlane) {
        bgShiftX = shiftFor(planeX, winWidth, bgShiftX);
    } else {
        // Without a plane the shift keeps its value; only the clamp applies.
        bgShiftX = shiftFor(winWidth / 2, winWidth, bgShiftX);
    }
    bgX = static_cast<int>(winWidth / 2 - static_cast<float>(bgShiftX));
    bgLower->setPosition(static_cast<float>(bgX), bgScrollY);
    bgUpper->setPosition(static_cast<float>(bgX), bgHeight + bgScrollY);
}
