// Progress on a full disk and in a folder the game may not write: a flush that cannot be
// completed keeps the previous file whole and says so in the log; the game stays playable.
// The full disk is the process's file-size limit (RLIMIT_FSIZE): writes past it fail with
// EFBIG as they would with ENOSPC, and no special file system or privilege is needed.
// What a crash may cost: a game killed at random moments loses at most the last half second of
// crystals, and never a purchase; and a battle never makes its frames wait for the disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/engine/GameManager.h"
#include "Classes/game/constants/Config.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"
#include "scene2d/services/SettingsFile.h"
#include "support/TempDir.h"

namespace {

using s2d::Settings;

// While alive, files this process writes cannot grow beyond `bytes`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    sighandler_t previousHandler_ = SIG_DFL;
    bool ok_ = false;
};

std::size_t fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

TEST(ProgressSafety, FullDiskKeepsThePreviousFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.xml");
    Settings& s = Settings::instance();
    s.open(path);
    // sync(): written now whichever keys the game writes through.
    s.setInt("diamond_count", 500);
    s.setBool("open_pass_1", true);
    ASSERT_TRUE(s.sync());
    const std::string before = testsupport::readFile(path);
    ASSERT_FALSE(before.empty());

    // The next generation does not fit: the write stops part-way (a short write, then EFBIG).
    struct Step {
        const char* what;
        rlim_t limit;
    };
    for (const Step& step : {Step{"half the old size", before.size() / 2},
                             Step{"the old size", before.size()}, Step{"nothing", 0}}) {
        SCOPED_TRACE(step.what);
        s.setInt("diamond_count", 900);
        s.setString("padding", std::string(4000, 'x'));
        s2d::LogCapture log;
        {
            FileSizeLimit full(step.limit);
            ASSERT_TRUE(full.ok());
            EXPECT_FALSE(s.sync());
        }
        EXPECT_TRUE(log.contains("could not be written")) << "the failure is logged";
        EXPECT_TRUE(log.contains(path));
        EXPECT_EQ(testsupport::readFile(path), before) << "the previous file is kept whole";
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}))
            << "no temporary left";
        EXPECT_EQ(s.getInt("diamond_count", 0), 900) << "the values stay in memory";
    }
    // The disk has room again: the next flush writes the new generation.
    ASSERT_TRUE(s.sync());
    EXPECT_GT(fileSize(path), before.size());
    s.open(path);
    EXPECT_EQ(s.getInt("diamond_count", 0), 900);
    EXPECT_TRUE(s.getBool("open_pass_1", false));
}

// A folder the game cannot write into: mode 0555, or, for a user the mode does not stop
// (root), a folder under /proc, which nobody can create files in.
std::string unwritableFolder(const testsupport::TempDir& dir) {
    const std::string ro = dir.file("readonly");
    ::mkdir(ro.c_str(), 0755);
    ::chmod(ro.c_str(), 0555);
    const std::string probe = ro + "/probe";
    if (FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        ::unlink(probe.c_str());
        return "/proc/self/velkarion";
    }
    return ro;
}

TEST(ProgressSafety, ReadOnlySettingsFolderLeavesTheGamePlayable) {
    testsupport::TempDir dir;
    const std::string folder = unwritableFolder(dir);
    headless::HeadlessOptions o;
    o.resources = VELK_RESOURCES_DIR;
    o.settings = folder + "/settings.xml";
    s2d::LogCapture log;
    {
        headless::HeadlessGame game(o);
        ASSERT_TRUE(game.launched());
        headless::Driver driver;
        driver.feed("seconds 3");
        EXPECT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_MAIN_MENU);
        driver.feed("set have_teach false");
        driver.feed("set step_teach 4");
        driver.feed("battle 1 0 0");
        driver.feed("autopilot on");
        driver.feed("wait result 300");
        EXPECT_NE(driver.answers().back().find("\"result\":\"GameSuccessLayer\""),
                  std::string::npos)
            << driver.answers().back();
        // The progress lives on in memory for the rest of the session.
        EXPECT_TRUE(Settings::instance().getBool("open_pass_1", false));
    }
    EXPECT_TRUE(log.contains("could not be written")) << "the player's loss is in the log";
    ::chmod(dir.file("readonly").c_str(), 0755);
}

// --- what a crash may cost ---

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the playing child tells the test, as it happens: a crystal picked up (the new total)
// or a purchase made (the new upgrade level), after the game's call returned; and, from the
// writer thread, each replacement of the file as it begins and once it is in place. One
// report is one write to a pipe, whole whichever thread makes it.
struct Report {
    char kind;  // 'c' crystal, 'p' purchase, 'b' / 'e' a write begins / ended
    int value;
    int64_t atNs;
};

void sendReport(int fd, char kind, int value) {
    Report r{kind, value, nowNs()};
    if (::write(fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(3);
}

// The settings file, telling the test when each write begins and ends.
class ReportingFile : public s2d::SettingsFile {
public:
    explicit ReportingFile(int fd) : fd_(fd) {}
    std::string replace(const std::string& bytes) override {
        sendReport(fd_, 'b', 0);
        std::string error = SettingsFile::replace(bytes);
        if (error.empty()) sendReport(fd_, 'e', 0);
        return error;
    }

private:
    int fd_;
};

// The int `key` holds in the file at `path`; `otherwise` when the file or the key is missing.
// False when the file is there but not a whole settings file.
bool readStored(const std::string& path, const std::string& key, int otherwise, int* out) {
    *out = otherwise;
    if (::access(path.c_str(), F_OK) != 0) return true;
    TiXmlDocument doc;
    if (!doc.LoadFile(path.c_str()) || !doc.RootElement()) return false;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e;
         e = e->NextSiblingElement())
        if (e->Attribute("key") == key) e->QueryIntAttribute("value", out);
    return true;
}

// The child: frames at 60 a second through the game's own calls. Most frames pick up nothing,
// some one crystal, a few a boss's shower of fifty. With `buying`, every 30th buys an upgrade
// (which writes the crystals through with it; without, only the coalesced writes keep them). Never
// returns.
[[noreturn]] void playUntilKilled(const std::string& path, int reportFd, bool buying) {
    s2d::LogCapture quiet;
    Settings::instance().setStorage(std::make_shared<ReportingFile>(reportFd));
    Settings::instance().open(path);
    Config* config = Config::sharedConfig();
    s2d::Director* director = s2d::Director::getInstance();
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    auto report = [reportFd](char kind, int value) { sendReport(reportFd, kind, value); };
    report('r', 0);
    auto next = std::chrono::steady_clock::now();
    for (int frame = 1;; ++frame) {
        const unsigned roll = rng() % 100;
        const int pickups = roll < 70 ? 0 : roll < 98 ? 1 : 50;
        for (int i = 0; i < pickups; ++i) {
            config->updateDiamondCount(1);
            report('c', config->getDiamondCount());
        }
        if (buying && frame % 30 == 0) {
            config->getSkillUpgrade(0);
            config->updateSkillUpgrade(0);
            report('p', config->getSkillUpgrade(0));
        }
        director->step();
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
}

TEST(ProgressSafety, AKilledGameLosesAtMostHalfASecondOfCrystalsAndNoPurchase) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.xml");
    constexpr int64_t kBoundNs = 500 * 1000 * 1000;
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> killAfterMs(150, 2000);
    int checkedPickups = 0, lostPickups = 0, checkedPurchases = 0;
    int crystalsBefore = 500, levelBefore = 0;  // what the file held when the run began
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            playUntilKilled(path, fds[1], run % 2 == 1);
        }
        ::close(fds[1]);
        Report ready{};
        ASSERT_EQ(::read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        const int64_t killedAt = nowNs();
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        std::vector<Report> reports;
        for (Report r; ::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);)
            reports.push_back(r);
        ::close(fds[0]);

        int crystals = 0, level = 0;
        ASSERT_TRUE(readStored(path, "diamond_count", 500, &crystals)) << "a torn file";
        ASSERT_TRUE(readStored(path, "skill_update_0", 0, &level)) << "a torn file";
        // The time the disk took for the writes between `from` and the kill: a slow disk (or a
        // busy machine) delays every write, and that is the disk's part, not the store's.
        auto diskNsSince = [&reports, killedAt](int64_t from) {
            int64_t ns = 0, began = -1;
            for (const Report& r : reports) {
                if (r.kind == 'b') began = r.atNs;
                if (r.kind != 'e' || began < 0) continue;
                ns += std::max<int64_t>(0, r.atNs - std::max(began, from));
                began = -1;
            }
            if (began >= 0) ns += killedAt - std::max(began, from);  // killed while writing
            return ns;
        };
        // Writes in place after `from`: by the third, one was handed over after it.
        auto writesAfter = [&reports](int64_t from) {
            int n = 0;
            for (const Report& r : reports) n += r.kind == 'e' && r.atNs > from;
            return n;
        };
        int highestCrystals = crystalsBefore, highestLevel = levelBefore;
        for (const Report& r : reports) {
            if (r.kind == 'b' || r.kind == 'e') continue;
            if (r.kind == 'c') {
                highestCrystals = std::max(highestCrystals, r.value);
                if (writesAfter(r.atNs) >= 3) {
                    EXPECT_LE(r.value, crystals)
                        << "a crystal three writes before the kill is lost";
                }
                const int64_t age = killedAt - r.atNs - diskNsSince(r.atNs);
                if (age <= kBoundNs) continue;  // may be lost
                ++checkedPickups;
                EXPECT_LE(r.value, crystals)
                    << "a crystal picked up " << (killedAt - r.atNs) / 1000000 << " ms before "
                    << "the kill is lost (" << age / 1000000 << " ms besides the disk's time)";
            } else {
                ++checkedPurchases;
                highestLevel = std::max(highestLevel, r.value);
                EXPECT_LE(r.value, level) << "a purchase the game went on from is lost";
            }
        }
        EXPECT_LE(crystals, highestCrystals) << "the file is ahead of the game";
        EXPECT_LE(level, highestLevel + 1) << "at most the purchase under way is ahead";
        lostPickups += highestCrystals - crystals;
        crystalsBefore = crystals;
        levelBefore = level;
        // The kernel let go of the dead game's lock: the next launch may write.
        int fd = ::open((path + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
    }
    EXPECT_GT(checkedPickups, 100) << "the kills came late enough to check something";
    EXPECT_GT(checkedPurchases, 10);
    // Not a bound: that the last moments' crystals can be lost shows the writes are coalesced.
    EXPECT_GT(lostPickups, 0);
}

// Everything a battle changes (crystals, charges, lives, drops) is written by the writer
// thread: the main thread neither writes nor waits during play. The unlock at the victory is
// written through before the result shows.
TEST(ProgressSafety, ABattleNeverMakesItsFramesWaitForTheDisk) {
    testsupport::TempDir dir;
    s2d::LogCapture quiet;
    headless::HeadlessOptions o;
    o.resources = VELK_RESOURCES_DIR;
    o.settings = dir.file("settings.xml");
    headless::HeadlessGame game(o);
    ASSERT_TRUE(game.launched());
    headless::Driver driver;
    driver.feed("seconds 3");
    driver.feed("set have_teach false");
    driver.feed("set step_teach 4");
    driver.feed("battle 1 0 0");
    for (int i = 0; i < 600 && !headless::Autopilot::findBattle(); ++i) driver.feed("frames 1");
    ASSERT_NE(headless::Autopilot::findBattle(), nullptr);

    Settings& s = Settings::instance();
    const std::string path = dir.file("settings.xml");
    const int mainWrites = s.writesOnMainThread(), waits = s.mainThreadWaits();
    const int writes = s.writeCount();
    const int crystals = s.getInt("diamond_count", 500);
    driver.feed("autopilot on");
    driver.feed("seconds 40");
    ASSERT_NE(headless::Autopilot::findBattle(), nullptr);
    ASSERT_EQ(Config::sharedConfig()->getGameResult(), -1) << "still playing";
    EXPECT_GT(s.getInt("diamond_count", 500), crystals) << "crystals were picked up";
    EXPECT_EQ(s.writesOnMainThread(), mainWrites) << "during the battle";
    EXPECT_EQ(s.mainThreadWaits(), waits) << "during the battle";
    // The last changes reach the disk by themselves, with no more frames and no flush (how
    // soon is the kill test's: here the machine may be busy).
    const int inMemory = s.getInt("diamond_count", 500);
    int stored = 0;
    // A minute at most: a disk shared with a whole parallel test run can take seconds a write.
    for (int i = 0; i < 3000 && (stored != inMemory || !s.writerIdle()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(readStored(path, "diamond_count", 500, &stored));
    }
    EXPECT_EQ(stored, inMemory);
    driver.feed("frames 1");
    EXPECT_GT(s.writeCount(), writes) << "writer idle: " << s.writerIdle();
    EXPECT_EQ(s.writesOnMainThread(), mainWrites);
    EXPECT_EQ(s.mainThreadWaits(), waits) << "a frame after the battle's last write";

    driver.feed("wait result 300");
    ASSERT_NE(driver.answers().back().find("GameSuccessLayer"), std::string::npos)
        << driver.answers().back();
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(path.c_str()));
    bool unlocked = false;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e;
         e = e->NextSiblingElement())
        unlocked = unlocked || (e->Attribute("key") == std::string("open_pass_1") &&
                                e->Attribute("value") == std::string("true"));
    EXPECT_TRUE(unlocked) << "the unlock is on disk as the result shows";
    EXPECT_GT(s.mainThreadWaits(), waits) << "and the game waited for it";
    EXPECT_EQ(s.writesOnMainThread(), mainWrites);
}

}  // namespace
