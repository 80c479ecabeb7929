#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/HostRun.h"

#include "Classes/engine/GameApplication.h"

// The blocking loop around the shared frame function, sleeping when a pass had nothing to do.
int runDesktopApp(const DesktopOptions& options,
                  const std::function<std::unique_ptr<s2d::Application>()>& makeApp) {
    HostRun run(options);
    if (!run.start(makeApp)) return 1;
    if (!options.screenshot.empty()) return run.takeScreenshot();
    for (;;) {
        const FrameOutcome outcome = run.frame();
        if (outcome == FrameOutcome::Ended) break;
        if (outcome == FrameOutcome::Stopped) {
            SDL_WaitEventTimeout(nullptr, 100);
        } else if (outcome == FrameOutcome::Idle) {
            // Wait for the next step instead of drawing the same frame again.
            SDL_Delay(static_cast<Uint32>(run.untilNextStep() * 1000.0));
        } else if (run.inBackground()) {
            SDL_WaitEventTimeout(nullptr, 50);
        }
    }
    run.finish();
    return 0;
}

int runDesktop(int argc, char** argv) {
    DesktopOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "velkarion: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(
            "velkarion: the game in a 480 x 800 window (resizable, letterboxed)\n\n"
            "Usage: velkarion [--resources DIR] [--settings FILE] [--sound on|off] [--seed N]\n"
            "                 [--window WxH] [--screenshot FILE [--frames N]] [--record FILE]\n"
            "                 [--status FILE]\n"
            "       velkarion --headless ...   the scripted driver (velkarion --headless "
            "--help)\n\n"
            "Mouse drag or touch is the finger. In a battle the arrow keys, WASD, a\n"
            "controller's left stick or d-pad steer; Q / controller X is the special attack,\n"
            "E / controller B the shield, P / controller Start the pause button. Escape,\n"
            "Backspace or controller Back is the back key, F1 the menu key, F11 fullscreen.\n"
            "--record FILE writes the game played as a replay for velkarion --headless\n"
            "--script FILE.\n",
            stdout);
        return 0;
    }
    return runDesktopApp(options, [] { return std::make_unique<GameApplication>(); });
}
