/*
 * Builds the main menu and routes its buttons to scenes or to overlays on top of it. init settles
 * the audio state first, then makes the buttons through addButton, which ties a member function to
 * each. Stage, boss and upgrade leave for another scene; help, options and the quit question are
 * added as children. The audio state lives in Config, and the marker over the music button has to
 * be brought in line whenever that state changes.
 */
#include "game/screens/MainMenuLayer.h"

#include <string>

#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/constants/Language.h"
#include "game/screens/HelpLayer.h"
#include "game/screens/OptionsDlg.h"
#include "game/screens/QuestionDlg.h"
#include "game/screens/ScreenWidgets.h"
#include "platform/HostBridge.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/services/Settings.h"

namespace {
constexpr const char* kMusic = "music/bg_music.ogg";
constexpr const char* kButtonSound = "music/button_effect.ogg";
}  // namespace

bool MainMenuLayer::init() {
    if (!BasicLayer::init()) return false;
    // Has to precede the buttons and the marker, which are made from frame names.
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/choose/ui_pass.plist");
    // Runs before the marker is made further down, because it may change the audio state the
    // marker shows.
    initConfigMusic();

    if (s2d::Sprite* bg = s2d::Sprite::create("ui/images/pic_game_bg.jpg")) {
        bg->setAnchorPoint(s2d::Vec2(0, 0));
        bg->setPosition(0, 0);
        addChild(bg);
    }
    if (s2d::Sprite* logo = s2d::Sprite::create("ui/images/logo.png")) {
        logo->setPosition(240, 665);
        addChild(logo, 1);
    }
    addButton("btn_passstyle", kItemStageMode, 240, 250, 1, s2d::kInvalidTag,
              &MainMenuLayer::menuStartCallback);
    addButton("btn_bossstyle", kItemBossMode, 405, 250, 0, s2d::kInvalidTag,
              &MainMenuLayer::bossstyleMenuItemCallback);
    addButton("btn_jtupgrade", kItemUpgrade, 75, 250, 0, s2d::kInvalidTag,
              &MainMenuLayer::upgradePlaneCallback);
    addButton("btn_help", kItemHelp, 70, 50, 5000, kTagHelpMenu, &MainMenuLayer::helpCallback);
    // A browser page cannot be quit: no button for it there.
    if (hostOffersQuit())
        addButton("btn_store", kItemQuit, 410, 50, 5000, kTagQuitMenu,
                  &MainMenuLayer::mainMenuCallback);
    addButton("btn_music", kItemMusic, 410, 110, 5000, kTagMusicMenu,
              &MainMenuLayer::musicCallback);
    addButton("btn_setting", kItemOptions, 70, 110, 5000, kTagOptionsMenu,
              &MainMenuLayer::optionsCallback);
    if (s2d::Sprite* off = s2d::Sprite::createWithSpriteFrameName("btn_music_d.png")) {
        off->setPosition(410, 110);
        // Lies at the music button's own position and is visible only while the audio is off.
        off->setVisible(!Config::sharedConfig()->getAudioState());
        addChild(off, 5000, kTagMusicOff);
    }

    // The keypad is on for keyBackClicked. The layer needs no touches of its own, as the buttons'
    // menus handle theirs.
    setKeypadEnabled(true);
    setTouchEnabled(false);
    return true;
}

// The frame name is a stem: "btn_help" becomes btn_help_n.png and btn_help_s.png. itemTag goes on
// the item, where callbacks can read it from the sender; menuTag goes on the menu around it, where
// getChildByTag can find it.
void MainMenuLayer::addButton(const char* frame, int itemTag, float x, float y, int z, int menuTag,
                              void (MainMenuLayer::*callback)(s2d::Ref*)) {
    const std::string base(frame);
    s2d::MenuItemSprite* item =
        screens::frameButton(base + "_n.png", base + "_s.png",
                             [this, callback](s2d::Ref* sender) { (this->*callback)(sender); });
    // A button that cannot be made is skipped, and the others are still added.
    if (!item) return;
    item->setTag(itemTag);
    // Stage mode is where the keyboard focus starts; the back key asks whether to quit.
    item->setPreferredFocus(itemTag == kItemStageMode);
    item->setBackItem(itemTag == kItemQuit);
    if (s2d::Menu* menu = screens::singleItemMenu(item, x, y)) addChild(menu, z, menuTag);
}

void MainMenuLayer::initConfigMusic() {
    Config* config = Config::sharedConfig();
    s2d::Settings& store = s2d::Settings::instance();
    // Runs on the first start only: the host's answer sets both music and effects, 0 meaning off.
    // The flag is then stored, so later starts keep what the player chose instead of asking the
    // host again.
    if (!store.getBool("selected_once", false)) {
        // -10000 (no such host method) counts as on.
        const bool on = getMusicEnable() != 0;
        config->updateAudioState(on);
        config->updateEffectState(on);
        store.setBool("selected_once", true);
        store.flush();
    }
    config->preLoadEffect(kButtonSound);
    if (config->getAudioState()) {
        config->preLoadBackgroundMusic(kMusic);
        config->playBackgroundMusic(kMusic, true);
    } else {
        config->pauseBackgroundMusic();
    }
}

void MainMenuLayer::onEnterTransitionDidFinish() {
    BasicLayer::onEnterTransitionDidFinish();
    Config::sharedConfig()->playBackgroundMusic(kMusic, true);
}

void MainMenuLayer::keyBackClicked() {
    // The quit button, when there is one, took the back key already.
    if (hostOffersQuit()) askToQuit();
}

void MainMenuLayer::askToQuit() {
    // The tag shows that a question is already open, so a repeated back key does not stack a
    // second one.
    if (getChildByTag(kTagQuitQuestion)) return;
    if (QuitDlg* question = QuitDlg::create()) addChild(question, kHelpZ, kTagQuitQuestion);
}

void MainMenuLayer::menuStartCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    // Set before the scene change: stage and boss mode open the same scene, and only the style, 0
    // or 1, tells them apart.
    Config::sharedConfig()->updateGameStyle(0);
    GameManager::sharedGameManager()->runSceneWithID(SCENE_CHOOSE);
}

void MainMenuLayer::bossstyleMenuItemCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    Config::sharedConfig()->updateGameStyle(1);
    GameManager::sharedGameManager()->runSceneWithID(SCENE_CHOOSE);
}

void MainMenuLayer::upgradePlaneCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_WEAPON_BOX);
}

void MainMenuLayer::helpCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    if (HelpLayer* help = HelpLayer::create()) addChild(help, kHelpZ);
}

void MainMenuLayer::mainMenuCallback(s2d::Ref* sender) {
    Config::sharedConfig()->playButtonSound();
    auto* item = dynamic_cast<s2d::Node*>(sender);
    // Any other sender gets the sound but no question.
    if (item && item->getTag() == kItemQuit) askToQuit();
    stopAllActions();
}

void MainMenuLayer::optionsCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    // One options dialog at a time, found by its tag as the quit question is.
    if (getChildByTag(kTagOptions)) return;
    OptionsDlg* dialog = OptionsDlg::create();
    if (!dialog) return;
    // The dialog may have changed the audio state, so the marker is read afresh when it closes.
    // The menu scene is started again only if the chosen language differs from the active one;
    // otherwise this menu simply stays.
    dialog->setOnClose([this] {
        showMusicMarker();
        // A language chosen in the dialog: the menu comes anew in it.
        if (Language::instance().chosen() != Language::instance().active())
            GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
    });
    addChild(dialog, kHelpZ, kTagOptions);
}

void MainMenuLayer::showMusicMarker() {
    if (s2d::Node* off = getChildByTag(kTagMusicOff))
        off->setVisible(!Config::sharedConfig()->getAudioState());
}

// Switches music and effects together, judging by the audio state alone. If music is on and
// effects are off, a press turns the music off and leaves effects off; the next press turns both
// on.
void MainMenuLayer::musicCallback(s2d::Ref*) {
    Config* config = Config::sharedConfig();
    // Null when init could not make the marker, hence the tests in both branches.
    s2d::Node* off = getChildByTag(kTagMusicOff);
    if (config->getAudioState()) {
        config->playButtonSound();  // heard before everything goes quiet
        config->updateAudioState(false);
        config->pauseBackgroundMusic();
        config->updateEffectState(false);
        config->stopAllEffects();
        if (off) off->setVisible(true);
    } else {
        config->updateAudioState(true);
        config->resumeBackgroundMusic();
        // Asked for besides the resume, because initConfigMusic starts no track while the audio is
        // off and a resume needs one to continue.
        config->playBackgroundMusic(kMusic, true);
        config->updateEffectState(true);
        config->resumeEffects();
        if (off) off->setVisible(false);
    }
}
