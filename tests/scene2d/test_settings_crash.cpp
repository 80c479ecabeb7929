// A process killed in the middle of a flush leaves the old file or the new one, never a torn or
// mixed one. A child flushes generation after generation; it is killed at random moments and
// the file is checked after every kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

using s2d::Settings;

namespace {

const int kKeys = 40;

std::string key(int i) {
    return "key_" + std::to_string(i);
}

// Varies in length with the generation, so generations differ in file size too.
std::string padding(int generation) {
    return std::string(100 + (generation % 7) * 700, static_cast<char>('a' + generation % 26));
}

// The child: every key = N, then flush, N + 1, ... until killed. Writes a byte to `readyFd`
// once the store is open and one after every finished flush. Never returns.
[[noreturn]] void flushForever(const std::string& path, int readyFd) {
    Settings& s = Settings::instance();
    s.open(path);
    int generation = s.getInt("generation", 0);
    char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
    for (;;) {
        ++generation;
        for (int i = 0; i < kKeys; ++i) s.setInt(key(i), generation);
        s.setString("padding", padding(generation));
        s.setBool("odd", generation % 2 == 1);
        s.setInt("generation", generation);
        if (!s.flush()) ::_exit(4);
        const char flushed = 'f';
        if (::write(readyFd, &flushed, 1) != 1) ::_exit(5);
    }
}

// Microseconds one flush of a store like the child's takes here (the median of five).
int timeOneFlushUs(const std::string& path) {
    Settings& s = Settings::instance();
    s.open(path);
    for (int i = 0; i < kKeys; ++i) s.setInt(key(i), 1);
    s.setString("padding", padding(6));
    std::vector<int> times;
    for (int i = 0; i < 5; ++i) {
        s.setInt(key(0), 2 + i);  // a flush of unchanged values writes nothing
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(s.flush());
        times.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count()));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

TEST(SettingsCrash, KilledFlushLeavesACompleteGeneration) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.xml");
    // Kills land anywhere within the first few flushes, however fast this disk syncs.
    const int flushUs = timeOneFlushUs(dir.file("timing/settings.xml"));
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, std::clamp(2 * flushUs, 500, 100000));
    int last = 0;
    int changes = 0;
    for (int iteration = 0; iteration < 200; ++iteration) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            flushForever(path, fds[1]);
        }
        ::close(fds[1]);
        char ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, 1), 1) << "the child did not start";
        // Most kills come after a few finished flushes, whatever else the machine is doing
        // (a loaded machine may keep the child from its first flush for a long time); one
        // in four may land before the first.
        const int flushesFirst = iteration % 4;
        for (int f = 0; f < flushesFirst; ++f)
            ASSERT_EQ(::read(fds[0], &ready, 1), 1) << "the child stopped flushing";
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(fds[0]);  // open until the kill: the child's next byte must not end it
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        s2d::LogCapture log;
        Settings& s = Settings::instance();
        s.open(path);
        ASSERT_FALSE(log.contains("could not be read")) << "iteration " << iteration;
        int generation = s.getInt("generation", 0);
        if (generation == 0) {
            // Killed before the first flush finished: nothing at all, not half a file.
            ASSERT_TRUE(s.values().empty()) << "iteration " << iteration;
            ASSERT_EQ(last, 0);
            continue;
        }
        ASSERT_GE(generation, last) << "iteration " << iteration << ": went back in time";
        if (generation != last) ++changes;
        last = generation;
        ASSERT_EQ(s.values().size(), static_cast<std::size_t>(kKeys + 3));
        for (int i = 0; i < kKeys; ++i)
            ASSERT_EQ(s.getInt(key(i), -1), generation) << "iteration " << iteration;
        ASSERT_EQ(s.getString("padding", ""), padding(generation));
        ASSERT_EQ(s.getBool("odd", generation % 2 == 0), generation % 2 == 1);
    }
    // The kills did land between flushes, not only before the first one.
    EXPECT_GT(changes, 20);
    for (const std::string& name : dir.list())
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
}

}  // namespace
