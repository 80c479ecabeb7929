// When the settings store writes: a flush after a change of a write-through key is on disk
// when it returns; every other flush of a frame is coalesced into one write at the frame's
// end, made by the writer thread at most every kDeferredWriteSeconds; sync() writes
// everything at once; the written callback comes on the main thread after the rename. Each
// test runs with the writer thread and without one (the browser build without threads).
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

using s2d::Settings;

namespace {

bool throughKey(const std::string& key) {
    return key.rfind("through_", 0) == 0;
}

class SettingsWriterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        store().setWriterThread(threaded());
        store().open(path());
        store().setWriteThrough(&throughKey);
    }
    void TearDown() override {
        store().setWriteThrough(nullptr);
        store().setOnWritten(nullptr);
        store().setWriterThread(true);
    }
    bool threaded() const { return GetParam(); }
    Settings& store() { return Settings::instance(); }
    std::string path() const { return dir_.file("settings.xml"); }

    // The int `key` holds in the file on disk now (-1 when it holds none).
    int onDisk(const std::string& key) const {
        TiXmlDocument doc;
        if (!doc.LoadFile(path().c_str()) || !doc.RootElement()) return -1;
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            int v = 0;
            if (e->Attribute("key") == key && e->QueryIntAttribute("value", &v) == TIXML_SUCCESS)
                return v;
        }
        return -1;
    }
    // Frames of 1/60 s until the file holds `value` under `key` and the write is counted, at
    // most ten seconds (a loaded machine's disk may take long).
    bool framesUntilOnDisk(const std::string& key, int value) {
        for (int i = 0; i < 600; ++i) {
            store().endOfFrame();
            if (onDisk(key) == value && store().writerIdle()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    }

    testsupport::TempDir dir_;
};

TEST_P(SettingsWriterTest, AWriteThroughKeyIsOnDiskWhenTheFlushReturns) {
    store().setInt("crystals", 3);  // an ordinary change travels with it
    store().setInt("through_unlock", 1);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(onDisk("through_unlock"), 1);
    EXPECT_EQ(onDisk("crystals"), 3);
    EXPECT_EQ(store().writeCount(), 1);
    EXPECT_EQ(store().writesOnMainThread(), threaded() ? 0 : 1);
    EXPECT_EQ(store().mainThreadWaits(), threaded() ? 1 : 0);
    // The same value again is no change: nothing to wait for.
    store().setInt("through_unlock", 1);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(store().writeCount(), 1);
}

TEST_P(SettingsWriterTest, TheFlushesOfAFrameBecomeOneWriteOffTheMainThread) {
    // A boss's crystal shower: a hundred pickups, each flushed, in one frame.
    for (int i = 1; i <= 100; ++i) {
        store().setInt("crystals", i);
        ASSERT_TRUE(store().flush());
    }
    EXPECT_EQ(onDisk("crystals"), -1) << "nothing is written in the middle of the frame";
    EXPECT_EQ(store().flushCount(), 100);
    ASSERT_TRUE(framesUntilOnDisk("crystals", 100));
    EXPECT_EQ(store().writeCount(), 1);
    EXPECT_EQ(store().writesOnMainThread(), threaded() ? 0 : 1);
    EXPECT_EQ(store().mainThreadWaits(), 0);
}

TEST_P(SettingsWriterTest, SteadyChangesAreWrittenAtMostEveryFifthOfASecond) {
    // 30 frames with a change each, 10 ms apart.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 30; ++i) {
        store().setInt("crystals", i);
        store().flush();
        store().endOfFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(framesUntilOnDisk("crystals", 30)) << "the last change arrives too";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(store().writeCount(), 2);
    EXPECT_LE(store().writeCount(), 1 + static_cast<int>(seconds / Settings::kDeferredWriteSeconds))
        << seconds << " s";
}

TEST_P(SettingsWriterTest, SyncWritesEverythingAtOnce) {
    store().setInt("crystals", 5);
    store().flush();
    store().setInt("hp_max", 120);  // never flushed
    ASSERT_TRUE(store().sync());
    EXPECT_EQ(onDisk("crystals"), 5);
    EXPECT_EQ(onDisk("hp_max"), 120);
}

TEST_P(SettingsWriterTest, TheWrittenCallbackComesOnTheMainThreadAfterTheRename) {
    const std::thread::id main = std::this_thread::get_id();
    int calls = 0;
    int seen = 0;
    bool onMain = true;
    store().setOnWritten([&] {
        ++calls;
        seen = onDisk("crystals");
        onMain = onMain && std::this_thread::get_id() == main;
    });
    store().setInt("crystals", 7);
    store().flush();
    for (int frame = 0; frame < 600 && calls == 0; ++frame) {
        store().endOfFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(onMain);
    store().setInt("through_rating", 2);
    store().flush();
    EXPECT_EQ(calls, 2) << "a write through reports before the flush returns";
    store().sync();
    EXPECT_EQ(calls, 2) << "nothing changed, nothing written";
}

TEST_P(SettingsWriterTest, FailingCoalescedWritesAreSaidOnceAndTriedAgain) {
    // The folder of the file turns into a file: no write can succeed.
    store().open(dir_.file("sub/settings.xml"));
    store().setWriteThrough(&throughKey);
    store().setInt("crystals", 1);
    ASSERT_TRUE(store().sync());
    ASSERT_EQ(::unlink(dir_.file("sub/settings.xml").c_str()), 0);
    ASSERT_EQ(::unlink(dir_.file("sub/settings.xml.lock").c_str()), 0);
    ASSERT_EQ(::rmdir(dir_.file("sub").c_str()), 0);
    ASSERT_TRUE(dir_.write("sub", "in the way"));

    s2d::LogCapture log;
    bool flushes = true;
    for (int i = 2; i <= 6; ++i) {
        store().setInt("crystals", i);
        flushes = store().flush() && flushes;
        for (int frame = 0; frame < 20; ++frame) {
            store().endOfFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    EXPECT_FALSE(flushes) << "a flush after a failed write says so";
    int said = 0;
    for (const std::string& line : log.lines())
        said += line.find("could not be written") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(store().getInt("crystals", 0), 6);

    ASSERT_EQ(::unlink(dir_.file("sub").c_str()), 0);
    EXPECT_TRUE(store().sync()) << "the values were kept and go out once the disk allows";
    store().reload();
    EXPECT_EQ(store().getInt("crystals", 0), 6);
}

INSTANTIATE_TEST_SUITE_P(Writers, SettingsWriterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WriterThread" : "MainThreadOnly";
                         });

}  // namespace
