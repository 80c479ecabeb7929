/*
 * Puts a help panel with one button over the screen that opened it. init stacks the dimming, the
 * panel, the title and the text that helpText joins from helpItems, then adds the close button,
 * whose callback detaches the whole overlay. A picture or label that cannot be created is left out
 * and the rest still appears.
 */
#include "game/screens/HelpLayer.h"

#include "engine/NoTouchLayer.h"
#include "game/constants/Language.h"
#include "game/sprites/Effect.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LayerColor.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItemImage.h"
#include "scene2d/nodes/Sprite.h"

const std::vector<std::string>& HelpLayer::helpItems() {
    // Built at the first call and shared afterwards. helpText hands these very strings to tr, so
    // rewording one changes the text to be translated too.
    static const std::vector<std::string> items = {
        "1.移动:按住屏幕左右滑动",
        "2.必杀:点击左下必杀按钮,释放必杀技",
        "3.护盾:点击右下角护盾按钮,释放护盾",
        "4.掉落:杀死敌人会掉落各种强化道具",
        "5.强化:游戏中暂停进入战机强化,利用游戏过关获得的水晶可对战机进行强化",
    };
    return items;
}

std::string HelpLayer::helpText() {
    std::string text;
    for (const std::string& item : helpItems()) {
        // The breaks go in front of an item, and not before the first, so five items get four gaps
        // and the text ends without blank lines.
        if (!text.empty()) text += "\n\n\n";
        text += tr(item);
    }
    return text;
}

bool HelpLayer::init() {
    if (!BasicLayer::init()) return false;
    const s2d::Size win = getWinSize();
    const float w = win.width, h = win.height;

    addChild(NoTouchLayer::create());
    setFocusScope(true);
    if (s2d::LayerColor* dim = s2d::LayerColor::create(s2d::Color4B(0, 0, 0, 100))) addChild(dim);

    if (s2d::Sprite* bg = s2d::Sprite::create("ui/images/pic_game_bg4.jpg")) {
        bg->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        bg->setPosition(w / 2, h / 2);
        bg->setScale(0.9f, 0.85f);
        addChild(bg);
    }
    // Two halves of one mirrored panel.
    if (s2d::Sprite* upper = s2d::Sprite::create("ui/images/pic_bg_8.png")) {
        upper->setAnchorPoint(s2d::Vec2(0.5f, 0));
        upper->setPosition(w / 2, h / 2);
        addChild(upper);
    }
    if (s2d::Sprite* lower = s2d::Sprite::create("ui/images/pic_bg_8.png")) {
        lower->setAnchorPoint(s2d::Vec2(0.5f, 0));
        // Half a turn about the bottom centre anchor makes the same picture hang down from the
        // middle line on which the upper half stands.
        lower->setRotation(-180);
        lower->setPosition(w / 2 + 1, h / 2);
        addChild(lower);
    }
    if (s2d::Sprite* line = s2d::Sprite::create("ui/images/pic_gift_line.png")) {
        line->setPosition(w / 2, h - 30);
        addChild(line);
    }
    if (s2d::Label* title = s2d::Label::create(tr("游戏帮助"), "Arial-BoldMT", 30)) {
        title->setColor(s2d::Color3B(255, 255, 255));
        title->setPosition(w / 2, h - 100);
        addChild(title);
    }
    // Lines wrap at 400 units. The box's top lies at h / 2 - 150 + 350, which is y 600 on a screen
    // 800 high.
    if (s2d::Label* body = s2d::Label::create(helpText(), "Arial-BoldMT", 20, s2d::Size(400, 700),
                                              s2d::TextAlignH::Left)) {
        body->setColor(s2d::Color3B(255, 255, 255));
        body->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        body->setPosition(w / 2, h / 2 - 150);
        addChild(body);
    }
    s2d::MenuItemImage* close = s2d::MenuItemImage::create(
        "ui/images/cancel_n.png", "ui/images/cancel_s.png", [this](s2d::Ref*) { closeCallback(); });
    if (close) {
        close->setTag(kTagClose);
        close->setPreferredFocus(true);
        // The starting focus and the back key both go to close, the overlay's only button.
        close->setBackItem(true);
        s2d::Menu* menu = s2d::Menu::create(close);
        menu->setPosition(w / 2, 100);
        addChild(menu);
    }
    Effect::sharedEffect()->scaleToAction(this);
    return true;
}

void HelpLayer::closeCallback() {
    // Called from inside the overlay's menu: it stays alive until the step ends.
    retain();
    // Balances the retain above once the pool drains. Without the pair, the removal could destroy
    // the layer together with the menu that is still running this callback.
    autorelease();
    removeFromParentAndCleanup(true);
}
