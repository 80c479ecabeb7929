#pragma once
// What the battle benchmarks share: the headless game on the built resources behind a settings
// file of its own (a fresh temporary folder per game), with the start-up loading over and the
// main menu running. Main thread only; one at a time.
//
// The settings folder is on /dev/shm where there is one (VELK_BENCH_TMP chooses another): the
// game writes its settings file, waiting for the disk, some 70 times in a stage (each diamond
// picked up), and on a busy disk those waits, not the game, would set the figures.
#include <memory>
#include <string>

#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"

namespace bench {

// Where the benchmarks' settings folders go.
std::string settingsFolder();

class BenchGame {
public:
    // Launches the game and runs `settleSeconds` of it (the loading screen leads to the menu;
    // 0: launched only, no frame run).
    explicit BenchGame(float settleSeconds = 3.0f);
    // Ends the game and removes the settings folder.
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    headless::Driver& driver() { return *driver_; }
    bool ok() const { return ok_; }

private:
    std::string dir_;
    std::unique_ptr<headless::HeadlessGame> game_;
    std::unique_ptr<headless::Driver> driver_;
    bool ok_ = false;
};

}  // namespace bench
