#pragma once
// The battle HUD: the crystal total, the lives and the pause button. The battle layer adds it
// as its child (z 5000, tag 1000). The pause button opens the pause menu (PauseLayer, tag
// 1001) and freezes the battle; continuing runs the 3-2-1 count-down (TimerLayer), and the
// battle resumes when it ends. The HUD itself claims no touch. Main thread only.
#include "engine/BasicLayer.h"

namespace s2d {
class LabelAtlas;
class Menu;
class Sprite;
}  // namespace s2d

class GamePlayUILayer : public BasicLayer {
public:
    // Children.
    static constexpr int kPauseMenuTag = 10;     // z 5000
    static constexpr int kCaptionTag = 2;        // crystal caption and heart, z 1
    static constexpr int kPauseLayerTag = 1001;  // an open pause menu, z 5000
    static constexpr int kOverlayZ = 5000;       // pause menu and count-down

    S2D_CREATE_FUNC(GamePlayUILayer)
    bool init() override;
    const char* className() const override { return "GamePlayUILayer"; }

    // Per frame: the crystal total ("diamond_count") and the lives ("life_count").
    void update(float dt) override;

    // The pause button: disables itself, opens the pause menu, freezes the battle.
    void pause_logic(s2d::Ref* sender);
    // The end of the count-down: the pause button works again, the battle and its sound
    // resume. `node` is the count-down (unused).
    void play_logic(s2d::Node* node);
    // Starts a new count-down over the HUD (z 5000).
    void addTimer();
    // The pause button pressed by a key or the host: as a finger would, only while it works
    // (not while the pause menu or the count-down is up). True when the menu opened.
    bool pressPause();
    // True while the pause menu or the count-down holds the battle.
    bool isHeld() const;

    s2d::Menu* getPauseMenu() const { return pauseMenu; }
    s2d::LabelAtlas* getDiamondLabel() const { return diamondLabel; }
    s2d::LabelAtlas* getLifeLabel() const { return lifeLabel; }
    s2d::Sprite* getLifeIcon() const { return lifeIcon; }

protected:
    // Freeze / thaw the battle this HUD belongs to (its parent battle layer; nothing when the
    // HUD hangs elsewhere).
    virtual void pauseBattle();
    virtual void resumeBattle();

private:
    // Places the lives beside the heart (the heart's unscaled width / 3 to its right).
    void placeLifeLabel();

    s2d::Menu* pauseMenu = nullptr;           // child
    s2d::LabelAtlas* diamondLabel = nullptr;  // child
    s2d::Sprite* lifeIcon = nullptr;          // child
    s2d::LabelAtlas* lifeLabel = nullptr;     // child
};
