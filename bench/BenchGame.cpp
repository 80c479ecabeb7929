#include "bench/BenchGame.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "scene2d/core/Log.h"

namespace bench {

namespace {

// The game's log lines would drown the benchmark's table.
void silenceLog() {
    s2d::setLogSink([](s2d::LogLevel, const std::string&) {});
}

}  // namespace

BenchGame::BenchGame(float settleSeconds) {
    silenceLog();
    char pattern[] = "/tmp/velk_bench_XXXXXX";
    if (!::mkdtemp(pattern)) return;
    dir_ = pattern;
    headless::HeadlessOptions options;
    options.resources = VELK_RESOURCES_DIR;
    options.settings = dir_ + "/settings.xml";
    game_ = std::make_unique<headless::HeadlessGame>(options);
    driver_ = std::make_unique<headless::Driver>();
    char line[48];
    std::snprintf(line, sizeof line, "seconds %g", settleSeconds);
    ok_ = game_->launched() && driver_->feed(line);
}

BenchGame::~BenchGame() {
    driver_.reset();
    game_.reset();
    if (!dir_.empty()) {
        const std::string settings = dir_ + "/settings.xml";
        ::unlink(settings.c_str());
        ::rmdir(dir_.c_str());
    }
}

}  // namespace bench
