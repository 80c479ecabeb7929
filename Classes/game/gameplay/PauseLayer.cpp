/*
 * Builds the pause menu and carries out its choices. The buttons share one callback, which picks
 * the handler by the item's tag. Continue works through the parent HUD, while the sound, main menu
 * and options choices act from inside this layer. The sound state lives in Config, and the two
 * sound menus only mirror it, so code that changes that state must also call placeSoundMenus.
 */
#include "game/gameplay/PauseLayer.h"

#include <string>

#include "engine/DLog.h"
#include "engine/NoTouchLayer.h"
#include "game/constants/Config.h"
#include "game/gameplay/GamePlayUILayer.h"
#include "game/screens/OptionsDlg.h"
#include "game/screens/QuestionDlg.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItemSprite.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace {

// A menu of one item from the frames "<name>_n.png" / "<name>_s.png".
s2d::Menu* oneItemMenu(const std::string& name, int itemTag, s2d::MenuItem::Callback callback) {
    s2d::MenuItemSprite* item = s2d::MenuItemSprite::create(
        s2d::Sprite::createWithSpriteFrameName(name + "_n.png"),
        s2d::Sprite::createWithSpriteFrameName(name + "_s.png"), std::move(callback));
    item->setTag(itemTag);
    s2d::Menu* menu = s2d::Menu::create(item);
    menu->alignItemsHorizontally(0);
    return menu;
}

}  // namespace

bool PauseLayer::init() {
    if (!initWithColor(s2d::Color4B(0, 0, 0, 50), 480, 800)) return false;
    // The colour's alpha dims the layer itself, not its buttons and pictures.
    setCascadeOpacityEnabled(false);
    s2d::SpriteFrameCache& frames = s2d::SpriteFrameCache::instance();
    // The sheets have to be loaded before oneItemMenu looks up its button frames by name.
    frames.addSpriteFramesWithFile("ui/game/ui_game.plist");
    frames.addSpriteFramesWithFile("ui/choose/ui_pass.plist");
    frames.addSpriteFramesWithFile("ui/public/timer.plist");

    addChild(NoTouchLayer::create());
    setFocusScope(true);
    addChild(s2d::LayerColor::create(s2d::Color4B(0, 0, 0, 100), 480, 800), 5000, kShadeTag);

    auto callback = [this](s2d::Ref* item) { pauseMenuCallback(item); };
    s2d::Menu* resume = oneItemMenu("btn_continue", kContinueItem, callback);
    // Continue is where the focus starts and what the back key presses.
    if (auto* item = dynamic_cast<s2d::MenuItem*>(resume->getChildByTag(kContinueItem))) {
        item->setPreferredFocus(true);
        item->setBackItem(true);
    }
    resume->setPosition(240, 510);
    addChild(resume, 5000);
    addChild(oneItemMenu("btn_closemusic", kSoundOffItem, callback), 5000, kSoundOffMenuTag);
    addChild(oneItemMenu("btn_openmusic", kSoundOnItem, callback), 5000, kSoundOnMenuTag);
    // Has to come after both sound menus are added, because they are found by tag and a missing
    // one is silently passed over.
    placeSoundMenus(Config::sharedConfig()->getAudioState());
    s2d::Menu* mainMenu = oneItemMenu("btn_mainmenu", kMainMenuItem, callback);
    mainMenu->setPosition(240, 310);
    addChild(mainMenu, 5000);
    s2d::Menu* optionsMenu = oneItemMenu("btn_options", kOptionsItem, callback);
    optionsMenu->setPosition(240, 210);
    addChild(optionsMenu, 5000);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Both menus stay in the tree and only their positions change. With audio on, the "off" menu
// stands at x 240 and the "on" menu at x 720, beyond the 480-wide overlay; with audio off they
// trade places.
void PauseLayer::placeSoundMenus(bool audioOn) {
    s2d::Node* off = getChildByTag(kSoundOffMenuTag);
    s2d::Node* on = getChildByTag(kSoundOnMenuTag);
    if (off) off->setPosition(audioOn ? kSoundX : kSoundParkedX, kSoundY);
    if (on) on->setPosition(audioOn ? kSoundParkedX : kSoundX, kSoundY);
}

void PauseLayer::onEnter() {
    s2d::LayerColor::onEnter();
    Config::sharedConfig()->pauseBackgroundMusic();
    Config::sharedConfig()->pauseAllEffects();
}

void PauseLayer::onExit() {
    // The sound switch may have restarted the music while the menu was open, so it is paused again
    // on the way out.
    Config::sharedConfig()->pauseBackgroundMusic();
    Config::sharedConfig()->pauseAllEffects();
    s2d::LayerColor::onExit();
}

bool PauseLayer::onTouchBegan(s2d::Touch*) {
    return true;
}

// Continue takes this layer out of the HUD, which could free it together with the menu and the
// very callback that is running; the extra reference holds it until the function returns. Items
// with an unknown tag do nothing but play the sound.
void PauseLayer::pauseMenuCallback(s2d::Ref* item) {
    auto* node = dynamic_cast<s2d::Node*>(item);
    if (!node) return;
    s2d::RefPtr<PauseLayer> keep(this);  // continue removes this menu
    switch (node->getTag()) {
        case kContinueItem:
            play_logic(node);
            break;
        case kSoundOffItem:
            musicCallback();
            break;
        case kSoundOnItem:
            musicCallback2();
            break;
        case kMainMenuItem:
            returnMainMenu(node);
            break;
        case kOptionsItem:
            optionsCallback();
            break;
        default:
            break;
    }
    Config::sharedConfig()->playEffect("music/button_effect.ogg");
}

void PauseLayer::play_logic(s2d::Node*) {
    DLog::d("点击恢复");
    // The parent is fetched before the removal, since the link to it is gone afterwards and the
    // count-down still has to be started on it. Under any other parent the layer just removes
    // itself, with no count-down.
    auto* hud = dynamic_cast<GamePlayUILayer*>(getParent());
    if (!hud) {
        removeFromParent();
        return;
    }
    hud->removeChildByTag(GamePlayUILayer::kPauseLayerTag, true);
    hud->addTimer();
}

void PauseLayer::musicCallback() {
    Config* config = Config::sharedConfig();
    // Does nothing if audio is already off, so a repeated call neither stores the state again nor
    // moves the menus.
    if (!config->getAudioState()) return;
    config->playButtonSound();
    config->updateAudioState(false);
    config->pauseBackgroundMusic();
    config->updateEffectState(false);
    config->stopAllEffects();
    placeSoundMenus(false);
}

void PauseLayer::musicCallback2() {
    Config* config = Config::sharedConfig();
    if (config->getAudioState()) return;
    config->updateAudioState(true);
    config->resumeBackgroundMusic();
    // Besides resuming, the track is started by name with looping on, so music plays even if there
    // was nothing to resume.
    config->playBackgroundMusic("music/bg_music.ogg", true);
    config->updateEffectState(true);
    config->resumeEffects();
    placeSoundMenus(true);
}

void PauseLayer::returnMainMenu(s2d::Node*) {
    if (ReturnDlg* question = ReturnDlg::create())
        addChild(question, kReturnDialogZ, kReturnDialogTag);
    setTouchEnabled(false);
}

void PauseLayer::optionsCallback() {
    // The tag doubles as the open flag: while a dialog is up, another press adds no second one.
    if (getChildByTag(kOptionsDialogTag)) return;
    OptionsDlg* dialog = OptionsDlg::create();
    if (!dialog) return;
    // The dialog may change the stored audio state, so the switch is placed afresh from Config on
    // closing rather than from a value remembered here.
    dialog->setOnClose([this] { placeSoundMenus(Config::sharedConfig()->getAudioState()); });
    addChild(dialog, kReturnDialogZ, kOptionsDialogTag);
}
