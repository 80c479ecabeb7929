#pragma once
// The desktop side of the host bridge: the quit question as a modal yes/no message box,
// vibration as a rumble of the first game controller, the sound preference from the
// command line, and full screen where the host gives a way to switch it. Registers its
// methods on construction and removes them on destruction. A host that cannot be quit (a
// browser page) registers no quit question and says so to the game. Main thread only.
#include <SDL.h>

#include <functional>
#include <string>

class DesktopBridge {
public:
    // The quit question: true for yes. The default shows an SDL message box over `window`.
    using Ask = std::function<bool(const std::string& title, const std::string& message)>;

    DesktopBridge(SDL_Window* window, bool soundOn, bool offersQuit = true);
    ~DesktopBridge();
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    // Replaces the message box (tests).
    void setAsk(Ask ask) { ask_ = std::move(ask); }
    // Switches the window to full screen or back (the desktop window's code): the game is
    // offered full screen from then on.
    void setFullScreenHandler(std::function<void(bool on)> handler);
    // Replaces the controller rumble as the way to vibrate (the browser's vibration).
    void setVibrate(std::function<void(long long ms)> vibrate) { vibrate_ = std::move(vibrate); }
    // Told every answer to the quit question, before the game hears it (the recorder).
    void setOnAnswer(std::function<void(bool yes)> onAnswer) { onAnswer_ = std::move(onAnswer); }
    // True once after the quit question was answered: the loop was blocked meanwhile and
    // must not catch up on the time it lost.
    bool takeModalReturned();
    // Milliseconds of the last vibration asked for (0 before any), whether or not a
    // controller took it.
    long long lastVibrationMs() const { return lastVibrationMs_; }

private:
    bool askWithMessageBox(const std::string& title, const std::string& message);
    void vibrate(long long ms);

    SDL_Window* window_;
    bool soundOn_;
    bool offersQuit_;
    Ask ask_;
    std::function<void(long long)> vibrate_;
    std::function<void(bool)> onAnswer_;
    std::function<void(bool)> fullScreen_;
    bool modalReturned_ = false;
    long long lastVibrationMs_ = 0;
    SDL_GameController* controller_ = nullptr;
};
