// The special-attack and shield buttons: layout, fixed hit rectangles, charges and their
// display, the pending press and its charge taken by the next frame update, the 1-s clock and
// the dive, the bullets cleared while the attack runs, and the shield turning bullets into
// crystals.
#include <gtest/gtest.h>

#include <vector>

#include "game/sprites/PlayerBiSha.h"
#include "game/sprites/Property.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "test_controls_fixture.h"

namespace {

// Runs a battle without enemies and presses the special-attack and shield buttons, then reads the
// effect from the charges in Config, from the layer's children by tag and from the plane. tap()
// queues a touch and steps a frame, so it covers the whole input path, while handleButtonTap() and
// clickedSafeBtn() act at once and let a test see the state before the next frame. A shield charge
// is spent inside the call; a special-attack charge is taken by the following frame. Tests that
// look at a bullet after it is spent retain it first, because the battle removes it.
class ControlsTest : public ControlsFixture {
protected:
    std::string countText(int tag) const {
        auto* label = dynamic_cast<s2d::LabelAtlas*>(child(tag));
        return label ? label->getString() : "<none>";
    }
    // Counts occupied tags, at most one per tag, so a second set of bombers would still give 8.
    // Tests that rule out a double launch also count the children with tag 901.
    int bombers() const {
        int n = 0;
        for (int tag = 901; tag <= 908; ++tag) n += child(tag) ? 1 : 0;
        return n;
    }
    const s2d::Vec2 skillAt{50, 50};
    const s2d::Vec2 safeAt{430, 50};
};

TEST_F(ControlsTest, ButtonsSitFlushInTheBottomCornersWithTheirCountsAndHints) {
    startBattle();
    const s2d::Size win = s2d::Director::getInstance()->getWinSize();
    auto* skill = dynamic_cast<s2d::ProgressTimer*>(child(686));
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->getPercentage(), 100);
    const s2d::Size ss = skill->getContentSize();
    // A centre at half the width and half the height puts the picture's edges exactly on the
    // screen's edges. The shield mirrors this from the right-hand side.
    EXPECT_EQ(skill->getPosition(), s2d::Vec2(ss.width / 2, ss.height / 2));
    s2d::Node* safe = child(685);
    ASSERT_NE(safe, nullptr);
    const s2d::Size fs = safe->getContentSize();
    EXPECT_EQ(safe->getPosition(), s2d::Vec2(win.width - fs.width / 2, fs.height / 2));
    ASSERT_NE(child(100), nullptr);
    ASSERT_NE(child(333), nullptr);
    // The count sits towards the button's lower right, 1/3.4 of the size away from its centre. The
    // shield's count uses the same fraction towards the lower left.
    EXPECT_EQ(child(100)->getPosition(),
              skill->getPosition() + s2d::Vec2(ss.width / 3.4f, -ss.height / 3.4f));
    EXPECT_EQ(child(333)->getPosition(),
              safe->getPosition() + s2d::Vec2(-fs.width / 3.4f, -fs.height / 3.4f));
    for (int tag : {686, 100, 101, 685, 333, 334}) EXPECT_EQ(child(tag)->getZOrder(), 5000) << tag;
    // With charges: counts shown, hints hidden, both pulses held at full size.
    EXPECT_EQ(countText(100), "2");
    EXPECT_EQ(countText(333), "2");
    EXPECT_TRUE(child(333)->isVisible());
    EXPECT_FALSE(child(101)->isVisible());
    EXPECT_FALSE(child(334)->isVisible());
    // While charges remain the pulse is paused, not absent, so full scale and the paused state are
    // checked together.
    for (s2d::Node* button : {static_cast<s2d::Node*>(skill), safe}) {
        EXPECT_EQ(button->getScale(), 1.0f);
        EXPECT_TRUE(button->isSchedulerAndActionsPaused());
    }
}

TEST_F(ControlsTest, HitRectanglesAreFixedNumbers) {
    startBattle();
    struct Case {
        s2d::Vec2 at;
        bool skill, safe;
    };
    // The points probe both sides of the borders, which belong to the rectangles: x = 100 hits the
    // special attack and 101 does not, 380 hits the shield and 379 does not.
    const Case cases[] = {
        {{0, 0}, true, false},     {{100, 100}, true, false}, {{101, 50}, false, false},
        {{50, 101}, false, false}, {{390, 50}, false, true},  {{380, 0}, false, true},
        {{480, 100}, false, true}, {{379, 50}, false, false}, {{240, 50}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_->getSkillRect().containsPoint(c.at), c.skill) << c.at.x << "," << c.at.y;
        EXPECT_EQ(layer_->getSafeRect().containsPoint(c.at), c.safe) << c.at.x << "," << c.at.y;
    }
    // A release at (390, 50) uses the shield whatever the picture's width.
    tap({390, 50});
    EXPECT_EQ(config()->getSafeCount(), 1);
}

// A button acts only for a touch that began on it: a steering finger lifted over a corner
// presses nothing, wherever it wandered on the way.
TEST_F(ControlsTest, AButtonActsOnlyForATouchThatBeganOnIt) {
    startBattle();
    const s2d::Vec2 field{240, 400};
    const struct {
        const char* what;
        std::vector<s2d::Vec2> path;  // down at the first point, moved through, up at the last
        bool attack, shield;
    } cases[] = {
        {"a steering finger lifted over the special attack",
         {field, {120, 200}, skillAt},
         false,
         false},
        {"a steering finger lifted over the shield", {field, {400, 150}, safeAt}, false, false},
        {"from the shield over to the special attack", {safeAt, skillAt}, false, false},
        {"from the special attack over to the shield", {skillAt, safeAt}, false, false},
        {"a tap on the shield", {safeAt, safeAt}, false, true},
        {"off the shield and back onto it", {safeAt, field, safeAt}, false, true},
        {"a tap on the special attack", {skillAt, skillAt}, true, false},
    };
    s2d::Director* d = s2d::Director::getInstance();
    for (const auto& c : cases) {
        // Charges and attack state carry over from row to row, so each row is judged against its
        // own starting values. The two shield rows use up both charges.
        const int shields = config()->getSafeCount();
        const int running = layer_->getBishaRunning();
        d->queueInput(s2d::InputKind::TouchBegan, 0, c.path.front());
        // Sends just the points between the first and the last as moves, so a path of two points
        // is a press and a release without a move.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
            d->queueInput(s2d::InputKind::TouchMoved, 0, c.path[i]);
        d->queueInput(s2d::InputKind::TouchEnded, 0, c.path.back());
        steps(1);
        // An attack counts only as a change from idle to running. The row that launches one
        // therefore comes last, after rows that must leave it idle.
        EXPECT_EQ(running == 0 && layer_->getBishaRunning() != 0, c.attack) << c.what;
        EXPECT_EQ(config()->getSafeCount(), shields - (c.shield ? 1 : 0)) << c.what;
    }
    EXPECT_EQ(bombers(), 8);
}

TEST_F(ControlsTest, PressLaunchesEightBombersAndTheNextFrameTakesTheCharge) {
    startBattle();
    // Calls the layer directly instead of tap(), which would step a frame. The pending press and
    // the untouched count of 2 exist only until that frame.
    layer_->handleButtonTap(skillAt);
    EXPECT_TRUE(layer_->getSkillPending());
    EXPECT_EQ(layer_->getBishaRunning(), 1);
    EXPECT_TRUE(plane()->getIsBiShaState());
    EXPECT_EQ(config()->getSkillCount(), 2);
    const s2d::Vec2 starts[8] = {{140, -330}, {240, -280}, {340, -330}, {40, -300},
                                 {140, -200}, {240, -100}, {340, -200}, {440, -300}};
    for (int i = 0; i < 8; ++i) {
        auto* bomber = dynamic_cast<PlayerBiSha*>(child(901 + i));
        ASSERT_NE(bomber, nullptr) << i;
        EXPECT_EQ(bomber->getPosition(), starts[i]);
        EXPECT_EQ(bomber->getZOrder(), 11);
    }
    // A second press while the first is pending changes nothing.
    layer_->handleButtonTap(skillAt);
    EXPECT_EQ(countChildren(901), 1);
    steps(1);
    EXPECT_FALSE(layer_->getSkillPending());
    EXPECT_EQ(config()->getSkillCount(), 1);
    EXPECT_EQ(countText(100), "1");
    // Nor does one while the attack runs.
    tap(skillAt);
    EXPECT_EQ(config()->getSkillCount(), 1);
    EXPECT_EQ(bombers(), 8);
    EXPECT_EQ(countChildren(901), 1);
    steps(60);
    // The first bomber started at y = -330 and must have climbed 450 to y = 120. By now 62 frames
    // have passed since the press: one step, one inside tap() and these 60.
    EXPECT_NEAR(child(901)->getPositionY(), -330 + 450, 0.01f);
    // The bombers' shots carry the special-attack damage.
    EXPECT_EQ(plane()->getBishaBullet().bullet_attack, layer_->getBishaHurt());
}

TEST_F(ControlsTest, AttackClearsBulletsHidesWingmenAndEndsByTheClockWithTheDive) {
    startBattle();
    ASSERT_EQ(layer_->getBishaLastT(), 3);
    tap(skillAt);
    const uint64_t pressed = s2d::Director::getInstance()->getTotalFrames();
    // Makes the six wingmen visible first; otherwise finding them hidden would prove nothing.
    for (int i = 0; i < 6; ++i) plane()->getSon(i)->setShow(true);
    Bullet* bullet = addEnemyBullet({240, 700});
    // The extra reference keeps the bullet alive for the hit-point check even if the battle drops
    // it during the step.
    bullet->retain();
    steps(1);
    EXPECT_LT(bullet->getHPValue(), 1);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(plane()->getSon(i)->isVisible()) << i;
    bullet->release();
    while (layer_->getBishaRunning() != 0) steps(1);
    const uint64_t lasted = s2d::Director::getInstance()->getTotalFrames() - pressed;
    // At 60 frames a second the bounds are two seconds and three seconds plus one frame. The clock
    // counts in whole seconds, so the stored 3 s need not be reached to the frame.
    EXPECT_GE(lasted, 120u);
    EXPECT_LE(lasted, 181u);
    // The end of the attack does not remove the bombers. All eight are still there and need about
    // another second to dive out.
    EXPECT_EQ(bombers(), 8);
    steps(62);
    EXPECT_EQ(bombers(), 0);  // no enemy: they left through the top
    // A new bullet is no longer cleared.
    Bullet* later = addEnemyBullet({240, 700});
    steps(1);
    EXPECT_EQ(later->getHPValue(), 1);
}

TEST_F(ControlsTest, LastChargeLeavesAnEmptyCountABlinkingHintAndAPulsingButton) {
    config()->updateSkillCount(1);
    startBattle();
    tap(skillAt);
    EXPECT_EQ(config()->getSkillCount(), 0);
    EXPECT_EQ(countText(100), "");
    EXPECT_TRUE(child(101)->isVisible());
    EXPECT_FALSE(child(686)->isSchedulerAndActionsPaused());
    while (layer_->getBishaRunning() != 0) steps(1);
    // Lets the bombers of the last charge leave, so that finding none after the next press shows
    // that nothing was launched.
    steps(62);
    tap(skillAt);
    EXPECT_EQ(layer_->getBishaRunning(), 0);
    EXPECT_EQ(bombers(), 0);
    EXPECT_EQ(config()->getSkillCount(), 0);
    // The pulse really runs: the scale moves.
    const float scale = child(686)->getScale();
    steps(10);
    EXPECT_NE(child(686)->getScale(), scale);
}

TEST_F(ControlsTest, ShieldTurnsEveryEnemyBulletIntoACrystalAndSpendsACharge) {
    startBattle();
    std::vector<s2d::Vec2> places;
    std::vector<Bullet*> bullets;
    for (int i = 0; i < 10; ++i) {
        // Gives each bullet its own place, from (30, 650) to (390, 740), so a crystal can be
        // matched to the bullet it came from.
        places.push_back({30.0f + 40 * i, 650.0f + 10 * i});
        bullets.push_back(addEnemyBullet(places.back()));
        bullets.back()->retain();
    }
    layer_->handleButtonTap(safeAt);
    EXPECT_EQ(config()->getSafeCount(), 1);
    std::vector<Property*> crystals;
    // Children are visited in order, and the comparison by index below relies on the crystals
    // having been added in the order of the bullets.
    for (s2d::Node* c : layer_->getChildren())
        if (auto* p = dynamic_cast<Property*>(c)) crystals.push_back(p);
    // Has to stop the test on a mismatch, because the loop below indexes ten entries.
    ASSERT_EQ(crystals.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(crystals[i]->getKind(), 5);
        EXPECT_EQ(crystals[i]->getBoxIndex(), 2);
        EXPECT_EQ(crystals[i]->getPosition(), places[i]);
        EXPECT_EQ(crystals[i]->getAnchorPoint(), s2d::Vec2(0.5f, 0.5f));
        EXPECT_EQ(crystals[i]->getZOrder(), 999);
        EXPECT_EQ(crystals[i]->getTag(), 1500);
        EXPECT_LT(bullets[i]->getHPValue(), 1);
    }
    steps(2);  // spent at their own next step, removed by the battle's next pass
    EXPECT_EQ(config()->getGlobalLists().enemyBullets()->size(), 0u);
    for (Bullet* b : bullets) {
        EXPECT_EQ(b->getParent(), nullptr);
        b->release();
    }
    EXPECT_TRUE(plane()->getSafeState());
}

// Calls clickedSafeBtn() directly, past the touch and rectangle checks. In step 0 the count stays
// 2; in step 2 the same call lowers it to 1.
TEST_F(ControlsTest, ShieldUseDuringTutorialStepZeroIsFree) {
    startBattle();
    layer_->setTeachStep(0);
    layer_->clickedSafeBtn();
    EXPECT_EQ(config()->getSafeCount(), 2);
    layer_->setTeachStep(2);
    layer_->clickedSafeBtn();
    EXPECT_EQ(config()->getSafeCount(), 1);
}

TEST_F(ControlsTest, WithoutShieldChargesTheRingDropsAndPressesDoNothing) {
    startBattle();
    config()->updateSafeCount(0);
    // The ring, count and hint follow the stored count in the frame update, so a step has to pass
    // before they are checked.
    steps(1);
    EXPECT_FALSE(plane()->getSafeState());
    EXPECT_FALSE(child(333)->isVisible());
    EXPECT_TRUE(child(334)->isVisible());
    EXPECT_FALSE(child(685)->isSchedulerAndActionsPaused());
    // Gives the shield something to convert: if the press worked, a crystal with tag 1500 would
    // appear.
    addEnemyBullet({240, 700});
    tap(safeAt);
    EXPECT_EQ(config()->getSafeCount(), 0);
    EXPECT_EQ(countChildren(1500), 0);
    // A shield item brings the ring back.
    config()->updateSafeCount(1);
    steps(1);
    EXPECT_TRUE(plane()->getSafeState());
    EXPECT_EQ(countText(333), "1");
    EXPECT_TRUE(child(333)->isVisible());
    EXPECT_FALSE(child(334)->isVisible());
}

TEST_F(ControlsTest, DuringTriggerEightTheShieldButtonIsDeafButABulletHitStillUsesACharge) {
    // Eight time points of 5 frames bring trigger 8 quickly, and the 5000 that follows leaves room
    // to test within it.
    startBattle({5, 5, 5, 5, 5, 5, 5, 5, 5000, 5000});
    runToTrigger(8);
    tap(safeAt);
    EXPECT_EQ(config()->getSafeCount(), 2);
    // What the collision pass does when an enemy bullet reaches the plane.
    layer_->clickedSafeBtn();
    EXPECT_EQ(config()->getSafeCount(), 1);
}

TEST_F(ControlsTest, SpecialAttackDamageRisesWithTheAttributeByTheDurationsRule) {
    startBattle();
    // The shipped attribute adds 1 ... 6 (value type 1) per level to the base: 100 for the
    // damage as 3 s for the duration.
    struct Case {
        int level, damage, seconds;
    };
    const Case cases[] = {{0, 100, 3}, {1, 101, 4}, {3, 103, 6}, {6, 106, 9}, {7, 0, 0}};
    // A level from 1 to 6 adds its own number: level 3 gives 100 + 3 = 103 damage and 3 + 3 = 6
    // seconds. Level 7 has no entry and gives 0 for both, not the base values.
    for (const Case& c : cases) {
        // Changing the stored level is enough, since both getters work it out anew when called and
        // the battle need not restart.
        store().setInt("skill_update_3", c.level);
        EXPECT_EQ(layer_->getBishaHurt(), c.damage) << c.level;
        EXPECT_EQ(config()->getBishaLastT(layer_->getUpgradeInfos()), c.seconds) << c.level;
    }
}

}  // namespace
