/*
 * Launches a headless game on a settings folder made by mkdtemp, and takes the folder away only
 * once the driver and the game are gone.
 */
#include "bench/BenchGame.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene2d/core/Log.h"

namespace bench {

namespace {

// The game's log lines would drown the benchmark's table.
void silenceLog() {
    s2d::setLogSink([](s2d::LogLevel, const std::string&) {});
}

}  // namespace

std::string settingsFolder() {
    if (const char* chosen = std::getenv("VELK_BENCH_TMP"))
        if (*chosen) return chosen;
    struct stat st;
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

BenchGame::BenchGame(float settleSeconds) {
    silenceLog();
    std::string pattern = settingsFolder() + "/velk_bench_XXXXXX";
    // mkdtemp writes the folder's name over the X's in place; on failure dir_ stays empty, ok_
    // false and driver_ null, so ok() must be checked before driver().
    if (!::mkdtemp(&pattern[0])) return;
    dir_ = pattern;
    headless::HeadlessOptions options;
    options.resources = VELK_RESOURCES_DIR;
    options.settings = dir_ + "/settings.xml";
    game_ = std::make_unique<headless::HeadlessGame>(options);
    driver_ = std::make_unique<headless::Driver>();
    char line[48];
    std::snprintf(line, sizeof line, "seconds %g", settleSeconds);
    // After a failed launch nothing is fed; the default 3.0f gives the line "seconds 3".
    ok_ = game_->launched() && (settleSeconds <= 0 || driver_->feed(line));
}

BenchGame::~BenchGame() {
    driver_.reset();
    game_.reset();
    if (!dir_.empty()) {
        // rmdir removes only an empty folder, so the settings file goes first.
        const std::string settings = dir_ + "/settings.xml";
        ::unlink(settings.c_str());
        ::rmdir(dir_.c_str());
    }
}

}  // namespace bench
