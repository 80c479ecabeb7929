#pragma once
// The pause menu over the battle: a dimmed overlay with continue, one sound switch (off or on,
// whichever applies, in the same place), back-to-the-main-menu (after a question) and the
// options. It is
// the HUD's child (tag 1001) while open; continue closes it and starts the HUD's count-down.
// It claims and swallows every touch (priority 8), so the battle (9) receives none. Music and
// effects are paused while it is on stage. Main thread only.
#include "scene2d/nodes/LayerColor.h"

class PauseLayer : public s2d::LayerColor {
public:
    static constexpr int kTouchPriority = 8;
    // Children.
    static constexpr int kShadeTag = 1501;
    static constexpr int kSoundOffMenuTag = 300;
    static constexpr int kSoundOnMenuTag = 301;
    static constexpr int kReturnDialogTag = 3000;  // the main-menu question, z 7000
    static constexpr int kReturnDialogZ = 7000;
    static constexpr int kOptionsDialogTag = 3001;  // the options dialog, z 7000
    // Item tags (what pauseMenuCallback dispatches on).
    static constexpr int kContinueItem = 0;
    static constexpr int kMainMenuItem = 5;
    static constexpr int kSoundOffItem = 8;
    static constexpr int kSoundOnItem = 9;
    static constexpr int kOptionsItem = 11;
    // Where the sound switch that applies stands, and where the other one is parked.
    static constexpr float kSoundX = 240, kSoundParkedX = 720, kSoundY = 410;

    S2D_CREATE_FUNC(PauseLayer)
    bool init() override;
    const char* className() const override { return "PauseLayer"; }

    // Both pause the background music and every effect.
    void onEnter() override;
    void onExit() override;
    // Claims every touch.
    bool onTouchBegan(s2d::Touch* touch) override;

    // Every item: dispatches on the item's tag, then plays the button sound.
    void pauseMenuCallback(s2d::Ref* item);
    // Continue: the HUD closes this menu and starts its count-down.
    void play_logic(s2d::Node* node);
    // Sound off (only while "audio_on"): music and effects off and silenced.
    void musicCallback();
    // Sound on (only while "audio_on" is off): music and effects on and playing.
    void musicCallback2();
    // Main menu: shows the question over this menu and stops taking touches itself.
    void returnMainMenu(s2d::Node* node);
    // The options dialog over this menu; the sound switch follows it when it closes.
    void optionsCallback();

private:
    // Puts the sound switch that applies to "audio_on" in view and parks the other.
    void placeSoundMenus(bool audioOn);
};
