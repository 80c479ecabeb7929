// Progress on a full disk and in a folder the game may not write: a flush that cannot be
// completed keeps the previous file whole and says so in the log; the game stays playable.
// The full disk is the process's file-size limit (RLIMIT_FSIZE): writes past it fail with
// EFBIG as they would with ENOSPC, and no special file system or privilege is needed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Classes/engine/GameManager.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"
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
    s.setInt("diamond_count", 500);
    s.setBool("open_pass_1", true);
    ASSERT_TRUE(s.flush());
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
            EXPECT_FALSE(s.flush());
        }
        EXPECT_TRUE(log.contains("could not be written")) << "the failure is logged";
        EXPECT_TRUE(log.contains(path));
        EXPECT_EQ(testsupport::readFile(path), before) << "the previous file is kept whole";
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"settings.xml", "settings.xml.lock"}))
            << "no temporary left";
        EXPECT_EQ(s.getInt("diamond_count", 0), 900) << "the values stay in memory";
    }
    // The disk has room again: the next flush writes the new generation.
    ASSERT_TRUE(s.flush());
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

}  // namespace
