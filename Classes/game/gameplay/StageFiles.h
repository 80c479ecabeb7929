#pragma once
// The data files a battle's set-up reads, read and parsed in one go: the waves part (the
// stage's wave file and "scripts/enemy.d") and the enemy bullet file "scripts/enemy_bs.d".
// Pure data: it may be made on any thread (the file reads are thread-safe, each TinyXML
// document is its reader's own), and what the reading logs is kept with each part, for the
// set-up to say where it uses that part (HeldLog::replay): the lines, their order and their
// place in the log are those of reading the files at that point.
//
// StageFilesAhead reads them on a worker thread while the battle's loading screen shows; the
// set-up takes that result when it was read for the same stage, game style and resource
// roots, and reads the files itself otherwise (a build without threads always does). The
// files are those of the moment the loading screen came: the game's content does not change
// while it plays.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyReader.h"
#include "game/gameplay/TriggerReader.h"
#include "scene2d/core/Log.h"

struct StageFiles {
    enum Parts { kAll, kWavesOnly };
    // Reads and parses the files of `stage` in `gameStyle` (1: boss mode), keeping the lines
    // it logs; kWavesOnly leaves the bullet file unread (bullets null). A missing or damaged
    // file gives what its reader gives for one (and its line).
    static std::unique_ptr<StageFiles> read(int stage, int gameStyle, Parts parts = kAll);

    int stage = 0;
    int gameStyle = 0;
    // The resource roots and variant folder the files were read from.
    std::vector<std::string> roots;
    std::string variant;

    // The waves part. waveFile is empty for a game style other than 0 and 1 (no wave file is
    // read then); wavesRead is false when a file of the part was missing.
    std::string waveFile;
    bool wavesRead = false;
    std::unique_ptr<TriggerReader> waves;
    EnemyReader enemies;
    s2d::HeldLog wavesLog;

    std::unique_ptr<BulletReader> bullets;
    s2d::HeldLog bulletsLog;
};

class StageFilesAhead {
public:
    // Starts reading the files of (stage, gameStyle) from the resource roots as they are now,
    // on a worker thread. Main thread; one at a time (the battle loading screen's).
    StageFilesAhead(int stage, int gameStyle);
    // Waits for the worker; what it read and nobody took goes.
    ~StageFilesAhead();
    StageFilesAhead(const StageFilesAhead&) = delete;
    StageFilesAhead& operator=(const StageFilesAhead&) = delete;

    // The files the living StageFilesAhead read for (stage, gameStyle) from the resource
    // roots as they are now, waiting for its worker if it is still reading; null when there
    // is none for them. Gives them at most once. Main thread.
    static std::unique_ptr<StageFiles> take(int stage, int gameStyle);

private:
    int stage_;
    int gameStyle_;
    std::vector<std::string> roots_;
    std::string variant_;
    std::thread worker_;
    std::unique_ptr<StageFiles> files_;  // the worker's until it is joined
};
