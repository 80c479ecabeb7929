#pragma once
// The application object a host runs. The host sets up the backend and the director's frame
// size, then calls applicationDidFinishLaunching() once, then steps the director. The two
// other hooks are called when the program goes to the background and comes back; a window
// that loses the keyboard focus while still shown says so too.
// Main thread only.
namespace s2d {

class Application {
public:
    Application();
    virtual ~Application();
    // The one application object (null before one is made).
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The window lost the keyboard focus but goes on showing (the frame loop runs on).
    virtual void applicationDidLoseFocus() {}
};

}  // namespace s2d
