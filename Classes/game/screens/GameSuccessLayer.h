#pragma once
// The stage-clear banner the battle layer puts over the frozen battle on victory (z 5000, tag
// 1002): "mission complete" pops in over a dimmed screen; after 2 s, or at the first touch or
// the confirm key, the game goes on to the result scene and the banner leaves. It claims every
// touch (priority 8). Main thread only.
#include "engine/BasicLayer.h"

class GameSuccessLayer : public BasicLayer {
public:
    static constexpr int kTouchPriority = 8;
    static constexpr float kSeconds = 2.0f;  // until the banner goes on by itself
    // Children.
    static constexpr int kShadeTag = 1501;  // z 5000
    static constexpr int kTextTag = 1;      // z 5001

    S2D_CREATE_FUNC(GameSuccessLayer)
    bool init() override;
    const char* className() const override { return "GameSuccessLayer"; }

    // Pops the text in again once the layer has finished entering.
    void onEnterTransitionDidFinish() override;
    // The first touch goes on at once (the timed exit is cancelled).
    bool onTouchBegan(s2d::Touch* touch) override;
    // The confirm key, as the first touch.
    void keyConfirmClicked() override;

    // The banner's exit: result 0 to the result scene, 1 to stage selection; then the banner
    // leaves its parent. Once gone, a further call does nothing.
    void autoJumpGameover();
};
