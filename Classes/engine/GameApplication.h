#pragma once
// The application object the host runs: start-up of the game and the background and
// foreground hooks. Called by the host on the main thread.
#include "scene2d/runtime/Application.h"

class GameApplication : public s2d::Application {
public:
    static constexpr float kDesignWidth = 480;
    static constexpr float kDesignHeight = 800;

    // Design resolution 480 x 800 (show-all), 60 steps per second, the settings store and
    // the attribute table, then the start-up loading scene. Returns true.
    bool applicationDidFinishLaunching() override;
    // A battle being played opens its pause menu first (the player comes back to it); then
    // stops the frame loop, pauses music and effects, pauses the director.
    void applicationDidEnterBackground() override;
    // Resumes music and effects as their switches allow, except under a battle's pause menu
    // or count-down (they come back when the battle does); resumes the director (also when
    // the game had paused it) and restarts the frame loop.
    void applicationWillEnterForeground() override;
    // A battle being played opens its pause menu.
    void applicationDidLoseFocus() override;
};
