/*
 * Loads a small two-bone armature from JSON, plays its movements and checks the poses and the
 * events they send. The fixture writes the files to a temporary directory and makes that the only
 * search path. A test first has the data manager load a file, then creates an armature by name
 * from the loaded data and steps it with direct update calls. The manager, search paths and
 * director are shared by the whole process, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/runtime/Director.h"
#include "support/TempDir.h"

namespace {

// Two bones: the wing hangs 10 points right of the body. "idle" slides the body from x 0 to
// 10 over 10 frames and loops; "die" lasts 5 frames once and hides the wing.
const char* const kHero = R"({
  "armature_data": [{"name": "hero", "bone_data": [
    {"name": "body", "parent": "", "z": 0, "display_data": [{"name": "hero_body.png"}]},
    {"name": "wing", "parent": "body", "x": 10, "z": 1,
     "display_data": [{"name": "hero_wing.png"}]}]}],
  "animation_data": [{"name": "hero", "mov_data": [
    {"name": "idle", "dr": 10, "lp": true, "mov_bone_data": [
      {"name": "body", "frame_data": [{"fi": 0, "x": 0, "dI": 0}, {"fi": 10, "x": 10, "dI": 0}]},
      {"name": "wing", "frame_data": [{"fi": 0, "dI": 0}]}]},
    {"name": "die", "dr": 5, "lp": false, "mov_bone_data": [
      {"name": "wing", "frame_data": [{"fi": 0, "dI": -1}]}]}]}],
  "config_file_path": []
})";

// One step moves a movement on by one frame, so frame numbers in the JSON can be read as step
// counts.
constexpr float kStep = 1.0f / 60.0f;

class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::installBackend(s2d::makeNullBackend());
        ASSERT_TRUE(dir_.write("anim/hero.ExportJson", kHero));
        // Cut off in the middle of an array, so the file is found but cannot be parsed.
        ASSERT_TRUE(dir_.write("anim/broken.ExportJson", "{\"armature_data\": ["));
        // Must be read before the next line replaces the paths, since TearDown restores them from
        // here.
        saved_ = s2d::FileUtils::instance().searchPaths();
        s2d::FileUtils::instance().setSearchPaths({dir_.path()});
    }
    void TearDown() override {
        // Without this a loaded "hero" would outlive its test, and the tests that expect create to
        // return nullptr would depend on the order they run in.
        s2d::ArmatureDataManager::instance().removeAll();
        s2d::FileUtils::instance().setSearchPaths(saved_);
        s2d::Director::getInstance()->reset();
    }
    // Updates the armature directly, so it needs neither a parent nor a running scene.
    void steps(s2d::Armature* a, int n) {
        for (int i = 0; i < n; ++i) a->update(kStep);
    }
    testsupport::TempDir dir_;
    std::vector<std::string> saved_;
    s2d::LogCapture quiet_;  // missing frames and files are logged on purpose
};

TEST_F(ArmatureTest, UnknownNamesAndBadFilesCreateNothing) {
    auto& m = s2d::ArmatureDataManager::instance();
    EXPECT_FALSE(m.addArmatureFileInfo("anim/missing.ExportJson"));
    EXPECT_FALSE(m.addArmatureFileInfo("anim/broken.ExportJson"));
    // Neither failed load may leave an entry behind from which an armature could be made.
    EXPECT_EQ(s2d::Armature::create("hero"), nullptr);
    ASSERT_TRUE(m.addArmatureFileInfo("anim/hero.ExportJson"));
    EXPECT_EQ(s2d::Armature::create("villain"), nullptr);
    EXPECT_NE(s2d::Armature::create("hero"), nullptr);
}

TEST_F(ArmatureTest, MovementsPoseBonesThroughTheirParentsAndReportEvents) {
    ASSERT_TRUE(s2d::ArmatureDataManager::instance().addArmatureFileInfo("anim/hero.ExportJson"));
    s2d::Armature* hero = s2d::Armature::create("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getAnimation()->getMovementCount(), 2);
    std::vector<std::pair<s2d::MovementEventType, std::string>> events;
    // Installed before play, because the Start event is sent from inside play: it is expected
    // below without a single step in between.
    hero->getAnimation()->setMovementEventCallFunc(
        [&](s2d::Armature*, s2d::MovementEventType t, const std::string& m) {
            events.emplace_back(t, m);
        });
    hero->getAnimation()->play("idle");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, s2d::MovementEventType::Start);

    steps(hero, 5);  // half way: the body at x 5, the wing 10 further
    ASSERT_NE(hero->getBoneDisplay("body"), nullptr);
    EXPECT_NEAR(hero->getBoneDisplay("body")->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(hero->getBoneDisplay("wing")->getPositionX(), 15, 1e-3);
    // Frame 10 closes the loop, so the event arrives while the movement goes on playing.
    steps(hero, 5);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, s2d::MovementEventType::LoopComplete);
    EXPECT_TRUE(hero->getAnimation()->isPlaying());

    // Movements are numbered in file order, so index 1 is "die".
    hero->getAnimation()->playByIndex(1);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "die");
    // Looked at before any step: starting a movement already poses its first frame.
    EXPECT_EQ(hero->getBoneDisplay("wing"), nullptr);  // hidden by display index -1
    // Four of five frames: the latest event is still the Start of "die", and Complete may come
    // only with the fifth.
    steps(hero, 4);
    EXPECT_EQ(events.back().first, s2d::MovementEventType::Start);
    steps(hero, 1);
    EXPECT_EQ(events.back().first, s2d::MovementEventType::Complete);
    EXPECT_FALSE(hero->getAnimation()->isPlaying());
    steps(hero, 10);
    EXPECT_EQ(events.back().first, s2d::MovementEventType::Complete);
    EXPECT_EQ(events.size(), 4u);  // start, loop complete, start, complete: nothing after the end

    // A forced loop overrides the movement's own setting.
    hero->getAnimation()->play("die", -1, -1, 1);
    steps(hero, 5);
    EXPECT_EQ(events.back().first, s2d::MovementEventType::LoopComplete);
}

TEST_F(ArmatureTest, AnUnknownMovementLeavesTheCurrentOnePlaying) {
    ASSERT_TRUE(s2d::ArmatureDataManager::instance().addArmatureFileInfo("anim/hero.ExportJson"));
    s2d::Armature* hero = s2d::Armature::create("hero");
    hero->getAnimation()->play("idle");
    // No such movement exists, so the call must not stop or replace "idle".
    hero->getAnimation()->play("fly");
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "idle");
}

TEST_F(ArmatureTest, ALiveArmatureKeepsItsDataWhenTheCacheDropsTheFile) {
    auto& m = s2d::ArmatureDataManager::instance();
    ASSERT_TRUE(m.addArmatureFileInfo("anim/hero.ExportJson"));
    s2d::RefPtr<s2d::Armature> hero(s2d::Armature::create("hero"));
    hero->getAnimation()->play("idle");
    m.removeArmatureFileInfo("anim/hero.ExportJson");
    EXPECT_FALSE(m.isFileLoaded("anim/hero.ExportJson"));
    // The name is gone for new armatures while the live one carries on.
    EXPECT_EQ(s2d::Armature::create("hero"), nullptr);
    steps(hero.get(), 3);  // still poses from its own copy (ASan would catch a dangling read)
    // Three frames of a slide of one point a frame.
    EXPECT_NEAR(hero->getBoneDisplay("body")->getPositionX(), 3, 1e-3);
}

TEST_F(ArmatureTest, AsyncRequestsCompleteLaterAlsoForMissingFiles) {
    auto& m = s2d::ArmatureDataManager::instance();
    std::vector<std::pair<std::string, bool>> done;
    // A file that cannot be loaded must still answer, with false, or a caller counting its
    // requests would wait for ever.
    m.addArmatureFileInfoAsync("anim/missing.ExportJson",
                               [&](bool ok) { done.emplace_back("missing", ok); });
    m.addArmatureFileInfoAsync("anim/hero.ExportJson", [&](bool ok) { done.emplace_back("hero", ok); });
    EXPECT_TRUE(done.empty());  // never inside the request
    // Both callbacks run in this call, in the order of the requests.
    m.processPendingCompletions();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0], std::make_pair(std::string("missing"), false));
    EXPECT_EQ(done[1], std::make_pair(std::string("hero"), true));
    EXPECT_NE(s2d::Armature::create("hero"), nullptr);
}

}  // namespace
