/*
 * Shows the diamond and life counts over the battle and runs its pause button. The counts are read
 * anew from Config on each update, so nobody has to report a change. Pausing disables the button,
 * opens a PauseLayer and halts the battle, which is reached as this layer's parent; play_logic()
 * undoes the halt and enables the button again.
 */
#include "game/gameplay/GamePlayUILayer.h"

#include <string>

#include "engine/DLog.h"
#include "game/constants/Config.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/gameplay/PauseLayer.h"
#include "game/gameplay/TimerLayer.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItemSprite.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace {

constexpr const char* kSheet = "ui/game/ui_game.plist";
constexpr const char* kDigits = "ui/images/shuzi02.png";  // glyphs 12 x 16 from '0'
constexpr int kDigitWidth = 12;
constexpr int kDigitHeight = 16;

s2d::LabelAtlas* digits(int value) {
    return s2d::LabelAtlas::create(std::to_string(value), kDigits, kDigitWidth, kDigitHeight, '0');
}

}  // namespace

bool GamePlayUILayer::init() {
    if (!BasicLayer::init()) return false;
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    s2d::Size win = getWinSize();
    Config* config = Config::sharedConfig();

    s2d::MenuItemSprite* pause =
        s2d::MenuItemSprite::create(s2d::Sprite::createWithSpriteFrameName("btn_pause_n.png"),
                                    s2d::Sprite::createWithSpriteFrameName("btn_pause_n.png"),
                                    [this](s2d::Ref* sender) { pause_logic(sender); });
    pause->setAnchorPoint(s2d::Vec2(1, 1));
    // The keys reach it as the back key, through the battle (never as a framed focus).
    pause->setFocusable(false);
    pause->setPosition(win.width, win.height);
    pauseMenu = s2d::Menu::create(pause);
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu, 5000, kPauseMenuTag);

    s2d::Sprite* caption = s2d::Sprite::createWithSpriteFrameName("pic_diamond_txt.png");
    caption->setPosition(170, win.height - 20);
    addChild(caption, 1, kCaptionTag);

    diamondLabel = digits(config->getDiamondCount());
    diamondLabel->setAnchorPoint(s2d::Vec2(0, 0.5f));
    // Half the caption's width reaches from its middle to its right edge; 5 more points leave a
    // gap before the digits.
    diamondLabel->setPosition(caption->getPositionX() + caption->getContentSize().width / 2 + 5,
                              caption->getPositionY());
    addChild(diamondLabel, 0);

    lifeIcon = s2d::Sprite::create("ui/images/pic_lifehart.png");
    lifeIcon->setPosition(40, win.height - 20);
    lifeIcon->setScale(0.6f);
    addChild(lifeIcon, 1, kCaptionTag);

    lifeLabel = digits(config->getLifeCount());
    lifeLabel->setAnchorPoint(s2d::Vec2(0, 0.5f));
    // Needs lifeIcon and lifeLabel to be set already, since it places one from the other.
    placeLifeLabel();
    addChild(lifeLabel, 0);

    scheduleUpdate();
    return true;
}

void GamePlayUILayer::placeLifeLabel() {
    lifeLabel->setPosition(lifeIcon->getPosition() +
                           s2d::Vec2(lifeIcon->getContentSize().width / 3, 0));
}

void GamePlayUILayer::update(float) {
    Config* config = Config::sharedConfig();
    diamondLabel->setString(std::to_string(config->getDiamondCount()));
    lifeLabel->setString(std::to_string(config->getLifeCount()));
    placeLifeLabel();
}

// The sender is not used, which is why pressPause() can pass null.
void GamePlayUILayer::pause_logic(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    DLog::d("点击了游戏暂停按钮");
    // Disabled first, so that a second press cannot stack another pause menu.
    pauseMenu->setEnabled(false);
    PauseLayer* menu = PauseLayer::create();
    if (menu) {
        menu->setPosition(0, 0);
        menu->setVisible(true);
        addChild(menu, kOverlayZ, kPauseLayerTag);
    }
    // Outside the check above: the battle is halted even when no menu could be made.
    pauseBattle();
}

// Returns true only if this call did the pausing. A disabled or hidden button, or a pause layer
// already present, makes it refuse.
bool GamePlayUILayer::pressPause() {
    if (!pauseMenu->isEnabled() || !pauseMenu->isVisible() || getChildByTag(kPauseLayerTag))
        return false;
    pause_logic(nullptr);
    return true;
}

// Goes by the type of the children and not by tag, because addTimer() adds its layer without one.
bool GamePlayUILayer::isHeld() const {
    for (const s2d::Node* child : getChildren())
        if (dynamic_cast<const PauseLayer*>(child) || dynamic_cast<const TimerLayer*>(child))
            return true;
    return false;
}

void GamePlayUILayer::addTimer() {
    if (TimerLayer* timer = TimerLayer::create()) addChild(timer, kOverlayZ);
}

void GamePlayUILayer::play_logic(s2d::Node*) {
    pauseMenu->setEnabled(true);
    resumeBattle();
    Config::sharedConfig()->resumeBackgroundMusic();
    Config::sharedConfig()->resumeEffects();
}

// The cast gives null when the parent is no GamePlayerLayer or there is no parent, and the call
// then does nothing.
void GamePlayUILayer::pauseBattle() {
    if (auto* battle = dynamic_cast<GamePlayerLayer*>(getParent())) battle->pauseGame();
}

void GamePlayUILayer::resumeBattle() {
    if (auto* battle = dynamic_cast<GamePlayerLayer*>(getParent())) battle->resumeGame();
}
