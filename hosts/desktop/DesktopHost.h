#pragma once
// The desktop host: a resizable 480 x 800 window (the whole design area stays visible,
// letterboxed) that opens at the size it was left at, F11 toggling fullscreen; the left mouse
// button and touch fingers as fingers, the keyboard and game controllers as DesktopInput says.
// Options: --resources DIR, --settings FILE, --sound on|off, --seed N, --window WxH,
// --record FILE (the input as a headless script), --status FILE (the running state for
// tests), --screenshot FILE with --frames N (run N logic steps, save the window as a PNG,
// exit). Returns the process exit status. Main thread only.
#include <functional>
#include <memory>

namespace s2d {
class Application;
}
struct DesktopOptions;

int runDesktop(int argc, char** argv);

// The window and the loop around an application made by `makeApp` (called once the backend
// and the director's frame size are set; runDesktop makes the game's). Returns the exit
// status: 0 when the program ended normally, 1 when SDL, the window or the launch failed.
int runDesktopApp(const DesktopOptions& options,
                  const std::function<std::unique_ptr<s2d::Application>()>& makeApp);
