/*
 * Reads and parses a battle's data files into one StageFiles record, either directly or on a
 * worker thread started beforehand. The StageFilesAhead constructor registers itself in g_active
 * and starts the worker, which fills files_; take joins that worker before it touches files_, and
 * this join is what makes the handover between threads sound without a lock.
 */
#include "game/gameplay/StageFiles.h"

#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Threads.h"

namespace {

// A build without threads reads nothing ahead: the set-up reads the files itself.
constexpr bool kReadAhead = s2d::kHaveThreads;

StageFilesAhead* g_active = nullptr;  // the latest one made and still alive

}  // namespace

std::unique_ptr<StageFiles> StageFiles::read(int stage, int gameStyle, Parts parts) {
    auto files = std::make_unique<StageFiles>();
    files->stage = stage;
    files->gameStyle = gameStyle;
    const s2d::FileUtils& fileUtils = s2d::FileUtils::instance();
    files->roots = fileUtils.searchPaths();
    files->variant = fileUtils.variant();
    {
        s2d::LogHold hold(&files->wavesLog);
        files->waveFile = TriggerReader::fileName(stage, gameStyle);
        std::string waveText;
        bool ok = !files->waveFile.empty() && TriggerReader::readFile(files->waveFile, &waveText);
        std::string enemyText;
        // The read stands left of && so that the enemy file is read, and its log lines kept, even
        // when the wave file failed.
        ok = EnemyReader::readFile(&enemyText) && ok;
        files->enemies.parse(enemyText);
        files->waves = std::make_unique<TriggerReader>(waveText, files->waveFile);
        files->wavesRead = ok;
    }
    if (parts == kAll) {
        s2d::LogHold hold(&files->bulletsLog);
        std::string bytes;
        BulletReader::readFile(BulletReader::kEnemyFileName, &bytes);
        files->bullets = std::make_unique<BulletReader>(bytes, BulletReader::kEnemyFileName);
    }
    return files;
}

StageFilesAhead::StageFilesAhead(int stage, int gameStyle)
    : stage_(stage),
      gameStyle_(gameStyle),
      roots_(s2d::FileUtils::instance().searchPaths()),
      variant_(s2d::FileUtils::instance().variant()) {
    g_active = this;
    // Started in the body, not the initializer list, because files_ is declared after worker_ and
    // must exist before the worker assigns it.
    if (kReadAhead)
        worker_ = std::thread([this] { files_ = StageFiles::read(stage_, gameStyle_); });
}

StageFilesAhead::~StageFilesAhead() {
    // The worker writes into this object, and destroying a thread that is still joinable would end
    // the program.
    if (worker_.joinable()) worker_.join();
    // A newer instance may have registered since; its entry must stay.
    if (g_active == this) g_active = nullptr;
}

std::unique_ptr<StageFiles> StageFilesAhead::take(int stage, int gameStyle) {
    StageFilesAhead* ahead = g_active;
    if (!ahead) return nullptr;
    if (ahead->worker_.joinable()) ahead->worker_.join();
    // Moved out before the match is checked, so a mismatch uses the result up too: after reading
    // ahead for stage 3, take(4, 0) gives null, and so does a later take(3, 0).
    std::unique_ptr<StageFiles> files = std::move(ahead->files_);
    const s2d::FileUtils& fileUtils = s2d::FileUtils::instance();
    if (!files || ahead->stage_ != stage || ahead->gameStyle_ != gameStyle ||
        fileUtils.searchPaths() != ahead->roots_ || fileUtils.variant() != ahead->variant_)
        return nullptr;
    return files;
}
