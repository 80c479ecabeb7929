// The plane itself: parameters from the script, hit points and healing, the collision
// rectangle, the hit rule with and without shield charges, the animation states, removal,
// the wingman values and pausing.
#include <gtest/gtest.h>

#include <optional>

#include "game/sprites/Laser.h"
#include "scene2d/nodes/Armature.h"
#include "test_player_fixture.h"

namespace {

// Each test puts its settings into store() or the script file, creates a plane, drives it by
// direct calls or by whole frames, and compares the result with literal values. The settings come
// first because creation reads the script and derives the shield ring and the wingman values.
// Tests that only need calls use makePlane and, where a frame's work matters, call update()
// themselves; those about elapsed time use runningPlane and step(). Table-driven tests build a new
// plane for each row or undo the row's changes, so rows stay independent. The script text here
// gives plane 0 a full table and plane 1 a table with a stray key.
const char* const kParams = R"(
function getPlayer0Params()
    return { player_id = 0, player_appear_x = 120, player_appear_y = -200,
             player_life_count = 3, player_hp = 300, player_bullet_type = 7,
             player_bullet_id = 4, player_block_w = 35, player_block_h = 50 }
end
function getPlayer1Params()
    return { player_hp = 250, player_block_w = 20, unknown_key = 1 }
end
)";

class PlayerCoreTest : public PlayerFixture {};

TEST_F(PlayerCoreTest, ParametersComeFromTheScript) {
    writeResource("scripts/player.lua", kParams);
    // Created directly, not through makePlane, so that the position checked below is the script's
    // appear point and not one chosen by the fixture.
    Player* p = Player::create(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getAppearPoint(), s2d::Vec2(120, -200));
    EXPECT_EQ(p->getPosition(), s2d::Vec2(120, -200));
    EXPECT_EQ(p->getPlayerBulletType(), 7);
    EXPECT_EQ(p->getPlayerBulletId(), 4);
    // The single player_hp value fills both the current hit points and the maximum, and the
    // maximum is also stored as hp_max.
    EXPECT_EQ(p->getPlayerHp(), 300);
    EXPECT_EQ(p->getPlayerHpMax(), 300);
    EXPECT_EQ(store().getInt("hp_max", 0), 300);
    EXPECT_EQ(config()->getPlayerHp(), 300);  // published for the HUD
    EXPECT_EQ(p->getZoder(), 12);
    EXPECT_TRUE(p->isActive());
    EXPECT_TRUE(p->getIsShoot());
    EXPECT_FALSE(p->getCanBeHurt());
    EXPECT_EQ(p->getAniState(), 1);
    ASSERT_NE(p->getPlayerArmature(), nullptr);
    EXPECT_EQ(p->getPlayerArmature()->getName(), "fj01");
    EXPECT_EQ(p->getPlayerArmature()->getAnimation()->getCurrentMovementID(), "putong");
    // Wingmen, shield ring and blast are children; the plane itself draws nothing.
    for (int i = 0; i < Player::kSonCount; ++i) EXPECT_NE(p->getSon(i), nullptr) << i;
    ASSERT_NE(p->getChildByTag(Player::kShieldRingTag), nullptr);
    ASSERT_NE(p->getChildByTag(Player::kShieldBlastTag), nullptr);
    EXPECT_FALSE(p->getChildByTag(Player::kShieldBlastTag)->isVisible());
    EXPECT_EQ(p->getChildByTag(Player::kShieldRingTag)->getPosition(), s2d::Vec2(0, 20));
}

TEST_F(PlayerCoreTest, AnUnknownKeyStopsTheReadingAndAMissingScriptLeavesZeros) {
    writeResource("scripts/player.lua", kParams);
    Player* p = Player::create(1);
    ASSERT_NE(p, nullptr);
    // Lua walks the table in its own order: whatever came before the stray key is kept.
    EXPECT_TRUE(asserted("plane parameters: unknown key unknown_key"));

    // Text that does not parse defines no parameter function. Creation still returns a plane, so a
    // null check alone does not reveal a broken script; the zero hit points and the empty
    // collision rectangle do.
    writeResource("scripts/player.lua", "this is not lua");
    Player* broken = Player::create(0);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getAppearPoint(), s2d::Vec2(0, 0));
    EXPECT_EQ(broken->getPlayerHp(), 0);
    EXPECT_EQ(broken->collideRect().size, s2d::Size(0, 0));
}

TEST_F(PlayerCoreTest, AnUnknownPlaneTypeIsReportedAndBuildsAnEmptyPlane) {
    // 5 lies outside 0..3, yet create() returns a plane without armature or bullet types. Calls on
    // it must cope with the null armature, as setAnimation does below.
    Player* p = Player::create(5);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(asserted("Player: plane type must be 0..3"));
    EXPECT_EQ(p->getPlayerArmature(), nullptr);
    for (const std::optional<BulletType>& r : p->getBulletTypes()) EXPECT_FALSE(r.has_value());
    p->setAnimation(4);  // no animation to play: only the state changes
    EXPECT_EQ(p->getAniState(), 4);
}

TEST_F(PlayerCoreTest, CollisionRectangleHalvesTheWidthAsAnInteger) {
    writeResource("scripts/player.lua", kParams);
    Player* p = makePlane(0, s2d::Vec2(240, 100));
    ASSERT_NE(p, nullptr);
    // 35 / 2 is 17 in integers, so the left edge is 240 - 17 = 223; a float half would give 222.5.
    // The bottom edge is 20 above the plane's position: 100 + 20 = 120. Width and height are the
    // script's values, unhalved.
    EXPECT_EQ(p->collideRect(), s2d::Rect(223, 120, 35, 50));
}

TEST_F(PlayerCoreTest, HealingStopsAtTheMaximum) {
    writeResource("scripts/player.lua", kParams);
    // setPlayerHp adds its argument to the current hit points and does not assign it. Row one: 300
    // - 50 + 200 = 450, cut to 300. Row two: 300 - 250 + 200 = 250, below the maximum and kept.
    // The last row lands exactly on 300.
    struct Case {
        int hurtBy, heal, expected;
    } cases[] = {{50, 200, 300}, {250, 200, 250}, {0, 10, 300}, {100, 100, 300}};
    // With no charge left the first hit would be fatal; one charge keeps the plane in play so that
    // it can be healed.
    store().setInt("safe_count", 1);
    for (const Case& c : cases) {
        Player* p = makePlane(0);
        ASSERT_NE(p, nullptr);
        // makeAttack ends the protected time after creation, and lowering the ring removes the
        // shield that the stored charge raised. If either were left out, hurt() would be ignored
        // and there would be nothing to heal.
        p->makeAttack(nullptr);
        p->setSafeState(false);
        p->hurt(c.hurtBy);
        p->setPlayerHp(c.heal);
        EXPECT_EQ(p->getPlayerHp(), c.expected) << c.hurtBy << " " << c.heal;
    }
}

TEST_F(PlayerCoreTest, HitRule) {
    writeResource("scripts/player.lua", kParams);
    // The ring and the protected time decide whether a hit counts at all. A hit that counts takes
    // 80 from 300, leaving 220, and then the charges decide survival: with zero or fewer the plane
    // is lost although 220 hit points remain.
    struct Case {
        const char* what;
        int safeCount;
        bool ring;        // safeState
        bool vulnerable;  // after makeAttack
        bool active;      // expected afterwards
        int hp;           // expected afterwards
    } cases[] = {
        {"charges left: absorbed, hit points drop", 1, false, true, true, 220},
        {"no charge: fatal", 0, false, true, false, 220},
        {"negative charges: fatal", -1, false, true, false, 220},
        {"shield ring up: ignored", 0, true, true, true, 300},
        {"first two seconds: ignored", 0, false, false, true, 300},
    };
    for (const Case& c : cases) {
        store().setInt("safe_count", c.safeCount);
        Player* p = makePlane(0);
        ASSERT_NE(p, nullptr);
        if (c.vulnerable) p->makeAttack(nullptr);
        // Set explicitly because creation raises the ring when charges exist; the first row needs
        // a charge with the ring down.
        p->setSafeState(c.ring);
        p->hurt(80);
        EXPECT_EQ(p->isActive(), c.active) << c.what;
        EXPECT_EQ(p->getPlayerHp(), c.hp) << c.what;
        EXPECT_EQ(config()->getPlayerHp(), c.hp) << c.what;
    }
}

TEST_F(PlayerCoreTest, BecomesVulnerableTwoSecondsAfterCreation) {
    // Zero charges keep the ring down, so only the clock protects the plane, and they make the
    // first hit that counts fatal, whatever its size.
    store().setInt("safe_count", 0);
    Player* p = runningPlane(0);
    ASSERT_NE(p, nullptr);
    p->setShoot(false);
    // At 60 frames a second, 119 frames are just short of two seconds, and the single step further
    // down completes them. This pins the change to frame 120.
    step(119);
    p->hurt(1000);
    EXPECT_TRUE(p->isActive());
    EXPECT_FALSE(p->getCanBeHurt());
    step(1);
    EXPECT_TRUE(p->getCanBeHurt());
    p->hurt(1);
    EXPECT_FALSE(p->isActive());
}

TEST_F(PlayerCoreTest, ShieldRingFollowsTheChargesAtCreation) {
    for (int charges : {0, 2}) {
        store().setInt("safe_count", charges);
        Player* p = makePlane(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getSafeState(), charges > 0);
        EXPECT_EQ(p->getChildByTag(Player::kShieldRingTag)->isVisible(), charges > 0);
    }
}

TEST_F(PlayerCoreTest, AnimationStates) {
    Player* p = makePlane(0);
    ASSERT_NE(p, nullptr);
    s2d::ArmatureAnimation* anim = p->getPlayerArmature()->getAnimation();
    // States 1, 4 and 5 pick their movement by weapon state, the rampage variant at 4; states 0, 2
    // and 3 have one movement each. Only 0 and 3 mark the plane as transforming.
    struct Case {
        int state;
        bool rampage;  // weapon state 4
        const char* movement;
        bool transforming;
    } cases[] = {
        {0, false, "bianshen", true}, {1, false, "putong", false},   {1, true, "baozou", false},
        {2, false, "baozou", false},  {3, false, "bianshen2", true}, {4, false, "ptleft", false},
        {4, true, "bzleft", false},   {5, false, "ptright", false},  {5, true, "bzright", false},
    };
    for (const Case& c : cases) {
        p->setIsTranform(false);
        p->pushBulletBox(c.rampage ? 4 : 1);
        // Pushing weapon state 4 starts a transformation by itself and sets the flag. It is
        // cleared again so that the flag read below comes from setAnimation alone.
        p->setIsTranform(false);
        p->setAnimation(c.state);
        EXPECT_EQ(p->getAniState(), c.state);
        EXPECT_EQ(anim->getCurrentMovementID(), c.movement) << c.state << c.rampage;
        EXPECT_EQ(p->getIsTranform(), c.transforming) << c.state;
        // Takes off the weapon state pushed for this row, so that the next row starts from the
        // same stack.
        p->popBulletBox();
    }
    // The nearest values outside 0..5. The last row left state 5 with "bzright", so finding both
    // unchanged shows that the bad call was refused. The messages are cleared each round so that
    // each bad value has to report itself.
    for (int bad : {-1, 6}) {
        s2d::clearAssertionMessages();
        p->setAnimation(bad);
        EXPECT_EQ(p->getAniState(), 5);
        EXPECT_EQ(anim->getCurrentMovementID(), "bzright");
        EXPECT_FALSE(s2d::assertionMessages().empty());
    }
}

TEST_F(PlayerCoreTest, DestroyCostsALifeAndLeavesTheParent) {
    store().setInt("life_count", 2);
    Player* p = makePlane(0);
    ASSERT_NE(p, nullptr);
    size_t sounds = nullAudio().effectsActive();
    p->destroy();
    EXPECT_EQ(stage_->getChildByTag(Player::kTag), nullptr);
    EXPECT_EQ(config()->getLifeCount(), 1);
    EXPECT_EQ(nullAudio().effectsActive(), sounds + 1);
}

TEST_F(PlayerCoreTest, WingmanValuesFollowTheUpgradeLevel) {
    // Attribute 4: level 1 two wingmen, 2 attack +10, 3 four wingmen, 4 +20, 5 six, 6 +35.
    struct Case {
        int level, count, extra;
    } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 10}, {3, 4, 10}, {5, 6, 20}, {6, 6, 35}};
    for (const Case& c : cases) {
        // Creation writes the count back to the store, so without these resets a row could pass on
        // values left by the row before.
        store().setInt("p_son_count", 0);
        store().setInt("p_son_attack_extra", 0);
        store().setInt("skill_update_4", c.level);
        Player* p = makePlane(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getCountSon(), c.count) << c.level;
        EXPECT_EQ(p->getSonAttackExtra(), c.extra) << c.level;
        EXPECT_EQ(store().getInt("p_son_count", -1), c.count) << c.level;
    }
}

TEST_F(PlayerCoreTest, WithoutAWingmanAttributeTheStoredValuesStay) {
    writeResource("scripts/attribute_conf.d", "<Attributes></Attributes>");
    // Loads the emptied attribute file; it has to run after the file is written and before the
    // plane looks up its wingman attribute.
    config()->initUpgradeParams();
    store().setInt("p_son_count", 3);
    store().setInt("p_son_attack_extra", 7);
    Player* p = makePlane(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(asserted("attrID is -1"));
    EXPECT_EQ(p->getCountSon(), 3);
    EXPECT_EQ(p->getSonAttackExtra(), 7);
}

TEST_F(PlayerCoreTest, WingmenShowByLevelWhileFiring) {
    Player* p = makePlane(3);
    ASSERT_NE(p, nullptr);
    // Plane 3 mixes the three wingman animations.
    auto animation = [&](int i) {
        // A wingman whose animation is not an armature yields "none", which fails the name
        // comparison instead of dereferencing null.
        auto* a = dynamic_cast<s2d::Armature*>(p->getSon(i)->getAnimation());
        return a ? a->getName() : std::string("none");
    };
    EXPECT_EQ(animation(0), "liaoji03");
    EXPECT_EQ(animation(1), "liaoji02");
    EXPECT_EQ(animation(2), "liaoji01");
    EXPECT_EQ(animation(3), "liaoji03");
    // Wingmen appear in pairs i and i + 3: a count of 2 shows 0 and 3, 4 adds 1 and 4, and 6 adds
    // 2 and 5. With firing off none shows, whatever the count.
    struct Case {
        int level;
        bool shooting;
        bool shown[6];
    } cases[] = {
        {0, true, {false, false, false, false, false, false}},
        {2, true, {true, false, false, true, false, false}},
        {4, true, {true, true, false, true, true, false}},
        {6, true, {true, true, true, true, true, true}},
        {6, false, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        p->setCountSon(c.level);
        p->setShoot(c.shooting);
        p->updateSonVisibility();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p->getSon(i)->isVisible(), c.shown[i]) << c.level << " wingman " << i;
    }
    // The last row left all six hidden, so they are shown again first; otherwise hideAllSon would
    // have nothing to do.
    p->setCountSon(6);
    p->setShoot(true);
    p->updateSonVisibility();
    p->hideAllSon();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(p->getSon(i)->isVisible());
}

TEST_F(PlayerCoreTest, PauseHoldsThePlaneItsChildrenAndItsLasers) {
    Player* p = runningPlane(2);
    ASSERT_NE(p, nullptr);
    // Added before the pause, so pause() has to reach the lasers' own child nodes, two levels
    // below the plane.
    p->addLaser(2, 0.4f, s2d::Vec2(0, 0), 351);
    p->addLaser(2, 0.4f, s2d::Vec2(40, 0), 401);
    p->pause();
    EXPECT_TRUE(p->isSchedulerAndActionsPaused());
    for (s2d::Node* child : p->getChildren())
        EXPECT_TRUE(child->isSchedulerAndActionsPaused()) << child->getTag();
    for (int tag : {351, 401})
        for (s2d::Node* part : p->getChildByTag(tag)->getChildren())
            EXPECT_TRUE(part->isSchedulerAndActionsPaused()) << tag;
    // The wingmen's own animations hold too.
    auto wingmanFrame = [&](int i) {
        auto* a = dynamic_cast<s2d::Armature*>(p->getSon(i)->getAnimation());
        return a ? a->getAnimation()->getCurrentFrame() : -1.0f;
    };
    const float frame = wingmanFrame(0);
    // Rules out the -1 that stands for a missing armature; otherwise the later comparison would
    // hold as -1 == -1 and prove nothing.
    ASSERT_GE(frame, 0.0f);
    // Paused, the 2-second clock stands still.
    step(150);
    // 150 frames exceed the 120 the clock needs, so a clock that kept running would have made the
    // plane vulnerable by now.
    EXPECT_FALSE(p->getCanBeHurt());
    EXPECT_EQ(wingmanFrame(0), frame);
    p->resume();
    EXPECT_FALSE(p->isSchedulerAndActionsPaused());
    for (s2d::Node* child : p->getChildren()) EXPECT_FALSE(child->isSchedulerAndActionsPaused());
    step(10);
    EXPECT_NE(wingmanFrame(0), frame) << "the wingmen animate again";
    // Together with the 10 frames above this makes 120 since resume(), the full two seconds, as
    // none had passed before the pause.
    step(110);
    EXPECT_TRUE(p->getCanBeHurt());
}

TEST_F(PlayerCoreTest, EngineFlameOfPlanesZeroAndOneShowsWhileTheMainGunFires) {
    writeBulletFile(0, std::vector<int>(8, 1000));
    store().setInt("skill_update_1", 0);
    Player* p = makePlane(0);
    ASSERT_NE(p, nullptr);
    s2d::Node* flame = p->getChildByTag(Player::kFlameTag);
    ASSERT_NE(flame, nullptr);
    // The flame needs both firing and a weapon state above 0: row one fires at state 0 and row
    // three holds state 1 without firing, and neither shows it.
    struct Case {
        bool firing;
        int state;
        bool shown;
    } cases[] = {{true, 0, false}, {true, 1, true}, {false, 1, false}, {true, 4, true}};
    for (const Case& c : cases) {
        // The states pile up without being popped; the one pushed last is the current weapon
        // state.
        p->pushBulletBox(c.state);
        p->setShoot(c.firing);
        p->update(1.0f / 60);
        EXPECT_EQ(flame->isVisible(), c.shown) << c.firing << " " << c.state;
    }
    for (int type : {2, 3}) {
        Player* other = makePlane(type);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->getChildByTag(Player::kFlameTag), nullptr) << type;
    }
}

TEST_F(PlayerCoreTest, CrystalSoundPlaysAtMostEveryOtherFrame) {
    Player* p = makePlane(0);
    ASSERT_NE(p, nullptr);
    p->setShoot(false);
    // Firing is off: the crystal sound is the only effect.
    auto plays = [&] { return nullAudio().effectsActive(); };
    p->setCollideStar(true);
    p->update(1.0f / 60);
    EXPECT_EQ(plays(), 1u);
    p->setCollideStar(true);  // held: no second sound, and the crystal is forgotten
    p->update(1.0f / 60);
    // The extra update shows that the held crystal was dropped and not merely postponed: the count
    // stays at 1, and only a new crystal brings the second sound.
    p->update(1.0f / 60);
    EXPECT_EQ(plays(), 1u);
    p->setCollideStar(true);
    p->update(1.0f / 60);
    EXPECT_EQ(plays(), 2u);
}

}  // namespace
