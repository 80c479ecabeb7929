#pragma once
// The main menu: stage mode and boss mode (both on to plane selection, with the mode stored
// for the battle), the weapon box, help, the options, the sound switch and the quit button. On its
// first showing after each launch it takes the sound setting from the host. The layer takes no
// touches itself (its menus do); the back key and the quit button ask whether to quit, in the
// game's own dialog.
#include "engine/BasicLayer.h"

namespace s2d {
class Ref;
}

class MainMenuLayer : public BasicLayer {
public:
    // Tags other code relies on.
    static constexpr int kTagHelpMenu = 2002;
    static constexpr int kTagQuitMenu = 2004;
    static constexpr int kTagMusicMenu = 2005;
    static constexpr int kTagMusicOff = 2006;  // the marker on the layer
    static constexpr int kTagOptionsMenu = 2007;
    static constexpr int kTagOptions = 2008;       // the options dialog while open
    static constexpr int kTagQuitQuestion = 2009;  // the quit question while open
    // Item tags.
    static constexpr int kItemUpgrade = 11;
    static constexpr int kItemStageMode = 12;
    static constexpr int kItemBossMode = 13;
    static constexpr int kItemHelp = 2002;
    static constexpr int kItemMusic = 2005;
    static constexpr int kItemQuit = 2006;
    static constexpr int kItemOptions = 2007;
    // Z-order of the help overlay.
    static constexpr int kHelpZ = 5000;

    S2D_CREATE_FUNC(MainMenuLayer)
    bool init() override;
    const char* className() const override { return "MainMenuLayer"; }

    // The music starts once the screen has finished entering.
    void onEnterTransitionDidFinish() override;
    void keyBackClicked() override;

    void menuStartCallback(s2d::Ref* sender);
    void bossstyleMenuItemCallback(s2d::Ref* sender);
    void upgradePlaneCallback(s2d::Ref* sender);
    void helpCallback(s2d::Ref* sender);
    void mainMenuCallback(s2d::Ref* sender);
    void musicCallback(s2d::Ref* sender);
    // The options dialog over the menu (z 5000); the music marker follows it when it closes.
    void optionsCallback(s2d::Ref* sender);

    // Once per launch the host's sound preference sets both switches; then the button sound
    // is preloaded and the music starts (or stays paused with the switch off).
    void initConfigMusic();

private:
    // The quit question over the menu (z 5000), once.
    void askToQuit();
    // The music-off marker shows exactly while "audio_on" is off.
    void showMusicMarker();
    void addButton(const char* frame, int itemTag, float x, float y, int z, int menuTag,
                   void (MainMenuLayer::*callback)(s2d::Ref*));
};
