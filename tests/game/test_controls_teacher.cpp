// The in-battle tutorial and the plane's fire control: the two lessons (start at triggers 5
// and 8, the view after 191 and 231 frames, the freeze, the taps that end them, the stored
// end), the refusals before each lesson, and when the plane fires outside the lessons.
#include <gtest/gtest.h>

#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LayerColor.h"
#include "scene2d/nodes/Sprite.h"
#include "test_controls_fixture.h"

namespace {

class TeacherTest : public ControlsFixture {
protected:
    void firstTimePlayer(int step = 0) {
        store().setInt("step_teach", step);
        store().setBool("have_teach", true);
    }
    // Steps until the child `tag` appears; returns the frames it took (-1: not within limit).
    int framesUntilChild(int tag, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (child(tag)) return i;
            steps(1);
        }
        return child(tag) ? limit : -1;
    }
    // The lesson view with `firstTag`: veil, arrow at `arrowAt`, label `text` at `labelAt`
    // (the two last bob upwards from there).
    void expectView(int firstTag, const s2d::Vec2& arrowAt, const char* text,
                    const s2d::Vec2& labelAt) {
        auto* veil = dynamic_cast<s2d::LayerColor*>(child(firstTag));
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->getOpacity(), 50);
        EXPECT_EQ(veil->getColor(), s2d::Color3B(0, 0, 0));
        EXPECT_EQ(veil->getContentSize(), s2d::Size(480, 800));
        auto* arrow = dynamic_cast<s2d::Sprite*>(child(firstTag + 1));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getFileName(), "ui/images/arrow.png");
        EXPECT_EQ(arrow->getAnchorPoint(), s2d::Vec2(1, 0));
        EXPECT_EQ(arrow->getPositionX(), arrowAt.x);
        EXPECT_NEAR(arrow->getPositionY(), arrowAt.y, 1.0f);
        auto* label = dynamic_cast<s2d::Label*>(child(firstTag + 2));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), text);
        EXPECT_EQ(label->getAnchorPoint(), s2d::Vec2(0.5f, 0));
        EXPECT_EQ(label->getPositionX(), labelAt.x);
        EXPECT_NEAR(label->getPositionY(), labelAt.y, 1.0f);
        for (int tag = firstTag; tag <= firstTag + 2; ++tag)
            EXPECT_EQ(child(tag)->getZOrder(), 5000) << tag;
    }
    bool anyChild(int first, int last) const {
        for (int tag = first; tag <= last; ++tag)
            if (child(tag)) return true;
        return false;
    }
    const s2d::Vec2 skillAt{50, 50};
    const s2d::Vec2 safeAt{430, 50};
    // Triggers 5 and 8 last long enough for their lessons; the others pass quickly.
    const std::vector<int> lessonStage{5, 5, 5, 5, 5, 400, 5, 5, 500, 5, 5, 5};
};

TEST_F(TeacherTest, BothLessonsFreezeThePlayUntilTheirButtonIsTappedAndTheEndIsStored) {
    firstTimePlayer();
    startBattle(lessonStage);
    runToTrigger(5);
    steps(1);
    EXPECT_TRUE(layer_->getIsTeaching());
    EXPECT_TRUE(layer_->getTeachWaiting());
    EXPECT_EQ(layer_->getTeachStep(), 1);
    Bullet* bullet = addEnemyBullet({100, 700}, 1);
    const int waited = layer_->getTeachTimer();
    EXPECT_EQ(framesUntilChild(9000), 191 - waited);
    const s2d::Size win = s2d::Director::getInstance()->getWinSize();
    expectView(9000, {win.width - 15, 80}, "使用护盾!", {win.width / 2 + 50, win.height / 2 - 200});
    EXPECT_FALSE(layer_->getTeachWaiting());
    EXPECT_EQ(layer_->getTeachTimer(), 0);
    // Frozen: the bullet stands, the plane holds fire and cannot be steered.
    const s2d::Vec2 bulletAt = bullet->getPosition();
    steps(30);
    EXPECT_EQ(bullet->getPosition(), bulletAt);
    EXPECT_TRUE(bullet->isActive());
    EXPECT_FALSE(plane()->getIsShoot());
    EXPECT_FALSE(layer_->getIsMovePlayer());
    // The special-attack button is refused during the shield lesson.
    tap(skillAt);
    EXPECT_EQ(countChildren(901), 0);
    EXPECT_NE(child(9000), nullptr);
    // The shield tap ends the lesson and uses the shield, at the price of a charge.
    tap(safeAt);
    EXPECT_FALSE(anyChild(9000, 9002));
    EXPECT_FALSE(layer_->getIsTeaching());
    EXPECT_EQ(layer_->getTeachStep(), 2);
    EXPECT_TRUE(layer_->getIsMovePlayer());
    EXPECT_EQ(config()->getSafeCount(), 1);
    EXPECT_EQ(countChildren(1500), 1);  // the bullet became a crystal
    steps(1);
    EXPECT_TRUE(plane()->getIsShoot());
    // Only the end of the whole tutorial is stored.
    EXPECT_EQ(store().getInt("step_teach", -1), 0);

    runToTrigger(8);
    steps(1);
    EXPECT_EQ(layer_->getTeachStep(), 3);
    EXPECT_EQ(framesUntilChild(10000), 231 - layer_->getTeachTimer());
    expectView(10000, {65, 80}, "释放必杀！", {240, 200});
    EXPECT_FALSE(plane()->getIsShoot());
    tap(safeAt);  // trigger 8: the shield button does not react
    EXPECT_EQ(config()->getSafeCount(), 1);
    EXPECT_NE(child(10000), nullptr);
    tap(skillAt);
    EXPECT_FALSE(anyChild(10000, 10002));
    EXPECT_EQ(layer_->getTeachStep(), 4);
    EXPECT_TRUE(layer_->getIsMovePlayer());
    EXPECT_TRUE(plane()->getIsShoot());
    EXPECT_EQ(countChildren(901), 1);  // the special attack started
    EXPECT_EQ(config()->getSkillCount(), 1);
    EXPECT_EQ(store().getInt("step_teach", -1), 4);
    EXPECT_FALSE(store().getBool("have_teach", true));
}

TEST_F(TeacherTest, ButtonsAreRefusedUntilTheirLesson) {
    struct Case {
        int step;
        bool shieldWorks, skillWorks;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        firstTimePlayer(c.step);
        config()->updateSafeCount(2);
        config()->updateSkillCount(2);
        startBattle();
        ASSERT_LE(layer_->getTriggerNum(), 4);
        tap(safeAt);
        EXPECT_EQ(config()->getSafeCount(), c.shieldWorks ? 1 : 2);
        tap(skillAt);
        EXPECT_EQ(countChildren(901), c.skillWorks ? 1 : 0);
        s2d::Director::getInstance()->reset();
    }
}

TEST_F(TeacherTest, ALessonTapCountsEvenWhenTheWavesHaveMovedOn) {
    firstTimePlayer();
    startBattle(std::vector<int>(12, 5));  // trigger 5 comes and goes during the entry
    ASSERT_EQ(layer_->getTeachStep(), 1);
    ASSERT_GE(framesUntilChild(9000), 0);
    EXPECT_GT(layer_->getTriggerNum(), 5);
    tap(safeAt);
    EXPECT_EQ(layer_->getTeachStep(), 2);
    EXPECT_FALSE(layer_->getIsTeaching());
    EXPECT_TRUE(layer_->getIsMovePlayer());
    EXPECT_FALSE(anyChild(9000, 9002));
}

TEST_F(TeacherTest, NoLessonWithoutItsTrigger) {
    // A finished tutorial: nothing is taught and nothing refused.
    startBattle(std::vector<int>(12, 5));
    runToTrigger(12);
    steps(300);
    EXPECT_FALSE(layer_->getIsTeaching());
    EXPECT_FALSE(anyChild(9000, 9002));
    EXPECT_FALSE(anyChild(10000, 10002));
    tap(safeAt);
    EXPECT_EQ(config()->getSafeCount(), 1);
    s2d::Director::getInstance()->reset();

    // A stage of four triggers: no lesson, and the refusals stay.
    firstTimePlayer();
    startBattle({5, 5, 5, 5});
    runToTrigger(4);
    steps(300);
    EXPECT_FALSE(layer_->getIsTeaching());
    EXPECT_EQ(layer_->getTeachStep(), 0);
    tap(safeAt);
    tap(skillAt);
    EXPECT_EQ(config()->getSafeCount(), 1);
    EXPECT_EQ(countChildren(901), 0);
}

TEST_F(TeacherTest, FireControlOutsideTheLessons) {
    startBattle();
    EXPECT_TRUE(plane()->getIsShoot());
    EXPECT_GE(plane()->getBulletState(), 1);  // weapon state 0 is raised to 1
    // The boss warning holds fire while it is on the layer.
    s2d::Node* warning = s2d::Node::create();
    layer_->addChild(warning, GamePlayerLayer::kZBossWarning, GamePlayerLayer::kTagBossWarning);
    steps(1);
    EXPECT_FALSE(plane()->getIsShoot());
    warning->removeFromParent();
    steps(1);
    EXPECT_TRUE(plane()->getIsShoot());
    // While the special attack runs nothing switches the fire on.
    tap(skillAt);
    plane()->setShoot(false);
    steps(1);
    EXPECT_FALSE(plane()->getIsShoot());
}

}  // namespace
