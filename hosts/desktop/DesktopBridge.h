#pragma once
// The desktop side of the host bridge: vibration as a rumble of the first game controller, the
// sound preference from the command line, and full screen where the host gives a way to
// switch it. The quit question is the game's own dialog; the host only says whether it can be
// quit at all (a browser page cannot). Registers its methods on construction and removes them
// on destruction. Main thread only.
#include <SDL.h>

#include <functional>

class DesktopBridge {
public:
    DesktopBridge(bool soundOn, bool offersQuit = true);
    ~DesktopBridge();
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    // Switches the window to full screen or back (the desktop window's code): the game is
    // offered full screen from then on.
    void setFullScreenHandler(std::function<void(bool on)> handler);
    // Replaces the controller rumble as the way to vibrate (the browser's vibration).
    void setVibrate(std::function<void(long long ms)> vibrate) { vibrate_ = std::move(vibrate); }
    // Milliseconds of the last vibration asked for (0 before any), whether or not a
    // controller took it.
    long long lastVibrationMs() const { return lastVibrationMs_; }

private:
    void vibrate(long long ms);

    bool soundOn_;
    bool offersQuit_;
    std::function<void(long long)> vibrate_;
    std::function<void(bool)> fullScreen_;
    long long lastVibrationMs_ = 0;
    SDL_GameController* controller_ = nullptr;
};
