// BM_DesktopFrame/stage:1 — the desktop host's frame in a battle: a minute of stage 1 played by
// the autopilot in a 480 x 800 SDL window, each frame one logic step, the drawing and the
// present, as the desktop host's loop does them. Counters: the median, 99th percentile and
// worst frame times in milliseconds (the present waits for the display's vertical sync where
// the renderer has it, so these sit at 16.7 ms when the game keeps up), the frame rate the
// 99th percentile gives, and the step-and-drawing time alone (work_*). Registered only where
// a display exists (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/engine/GameApplication.h"
#include "Classes/engine/GameManager.h"
#include "bench/BenchGame.h"
#include "hosts/desktop/FrameStats.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"

namespace {

constexpr int kFps = 60;
constexpr int kMeasuredFrames = 60 * kFps;

void BM_DesktopFrame(benchmark::State& state, int stage) {
    s2d::setLogSink([](s2d::LogLevel, const std::string&) {});
    std::string pattern = bench::settingsFolder() + "/velk_bench_XXXXXX";
    if (!::mkdtemp(&pattern[0])) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = pattern;
    std::unique_ptr<s2d::sdl::SdlWindow> window =
        s2d::sdl::SdlWindow::open("bench", 480, 800, false);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    s2d::Backend backend = s2d::sdl::makeDesktopBackend(*window);
    auto* renderer = static_cast<s2d::sdl::SdlRenderer*>(backend.renderer.get());
    s2d::installBackend(std::move(backend));
    s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
    s2d::Settings::instance().open(dir + "/settings.xml");
    s2d::setRandomSeed(20130101);
    s2d::Director* director = s2d::Director::getInstance();
    director->setFrameSize(s2d::Size(480, 800));
    std::vector<double> frameMs;  // step, drawing and present (which may wait for the display)
    std::vector<double> workMs;   // step and drawing only
    {
        auto app = std::make_unique<GameApplication>();
        headless::Driver driver;
        if (!app->applicationDidFinishLaunching()) {
            state.SkipWithError("the game did not start");
        } else {
            driver.feed("seconds 3");
            driver.feed("set have_teach false");
            driver.feed("set step_teach 4");
            driver.feed("battle " + std::to_string(stage) + " 0 0");
            for (int i = 0; i < 10 * kFps && !headless::Autopilot::findBattle(); ++i)
                driver.feed("frames 1");
            driver.feed("autopilot on");
            for (auto _ : state) {
                frameMs.clear();
                workMs.clear();
                for (int i = 0; i < kMeasuredFrames && headless::Autopilot::findBattle(); ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    driver.feed("frames 1");
                    director->render(*renderer);
                    const auto drawn = std::chrono::steady_clock::now();
                    renderer->present();
                    const auto shown = std::chrono::steady_clock::now();
                    workMs.push_back(
                        std::chrono::duration<double, std::milli>(drawn - start).count());
                    frameMs.push_back(
                        std::chrono::duration<double, std::milli>(shown - start).count());
                }
            }
        }
        director->reset();
    }
    s2d::installBackend(s2d::makeNullBackend());
    window.reset();
    std::remove((dir + "/settings.xml").c_str());
    ::rmdir(dir.c_str());
    const double p99 = percentile(frameMs, 0.99);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["p50_ms"] = percentile(frameMs, 0.50);
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] =
        frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["fps_at_p99"] = p99 > 0 ? 1000 / p99 : 0;
    // Frames that took longer than one and a half frame periods: a display refresh missed.
    state.counters["missed"] = static_cast<double>(
        std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 25.0; }));
    state.counters["work_p50_ms"] = percentile(workMs, 0.50);
    state.counters["work_p99_ms"] = percentile(workMs, 0.99);
}

const bool g_registered = [] {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    benchmark::RegisterBenchmark("BM_DesktopFrame/stage:1",
                                 [](benchmark::State& state) { BM_DesktopFrame(state, 1); })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
