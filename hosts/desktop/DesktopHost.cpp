#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "hosts/CommandLine.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/HostRun.h"
#include "scene2d/services/Settings.h"

#include "Classes/engine/GameApplication.h"

// The blocking loop around the shared frame function, sleeping when a pass had nothing to do.
namespace {

// Without SDL_VIDEODRIVER, DISPLAY or WAYLAND_DISPLAY there is nothing to show a window on
// (and the video drivers SDL would try print lines of their own).
bool displayNamed() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = SDL_getenv(name);
        if (v && *v) return true;
    }
    return false;
}

}  // namespace

int runDesktopApp(const DesktopOptions& options,
                  const std::function<std::unique_ptr<s2d::Application>()>& makeApp) {
    if (!displayNamed()) {
        std::fprintf(stderr, "velkarion: %s\n", kNoDisplayMessage);
        return 1;
    }
    HostRun run(options);
    if (!run.start(makeApp)) return 1;
    if (!options.screenshot.empty()) {
        const int status = run.takeScreenshot();
        s2d::Settings::instance().close();
        return status;
    }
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
    // Quitting: everything is on disk, and the lock goes, before the process ends.
    s2d::Settings::instance().close();
    return 0;
}

int runDesktop(int argc, char** argv) {
    DesktopOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "velkarion: %s\n\n%s", error.c_str(), options.usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(options.usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", cli::versionLine().c_str());
        return 0;
    }
    cli::configureLog(options.verbose);
    return runDesktopApp(options, [] { return std::make_unique<GameApplication>(); });
}
