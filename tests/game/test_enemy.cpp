// The enemy unit on a running battle stand-in: set-up, the shooting switch, volleys made of
// real bullets from the right muzzle, damage only on screen, the collision box, removal with
// score, kill, sound and drops, the drop rule against a seeded random source, the boss
// transformation and the battle's pause.
#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/gameplay/BulletReader.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Enemy.h"
#include "game/sprites/Property.h"
#include "scene2d/actions/MoveBy.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/services/AudioEngine.h"
#include "test_config_fixture.h"

using s2d::Vec2;

namespace {

// 0: one bullet down; 1: a fan 180 ... 340; 3: aimed; 4: a pair aimed. All fire every
// frame for a long phase.
const char* const kBullets = R"(<Bullets>
  <bullet_id_0 bullet_id="0" bullet_ani="b0.png" bullet_speed="5" bullet_attack="3"
    bullet_style="0" bullet_delay="0" bullet_last_time="1000" bullet_block_w="8" bullet_block_h="8"/>
  <bullet_id_1 bullet_id="1" bullet_ani="b1.png" bullet_speed="4" bullet_attack="2"
    bullet_style="1" bullet_angle_min="180" bullet_angle_max="360" bullet_angle_dis="20"
    bullet_delay="0" bullet_last_time="1000"/>
  <bullet_id_3 bullet_id="3" bullet_ani="b3.png" bullet_speed="6" bullet_style="5"
    bullet_delay="0" bullet_last_time="1000"/>
  <bullet_id_4 bullet_id="4" bullet_ani="b4.png" bullet_speed="6" bullet_style="8"
    bullet_delay="0" bullet_last_time="1000"/>
</Bullets>)";

// A boss with its three movements ("bianshen" lasts 5 frames, once) and an ordinary enemy
// whose first movement is "fly" and which has no "bianshen".
const char* const kAnimations = R"({
  "armature_data": [
    {"name": "testboss", "bone_data": [{"name": "body", "parent": "", "display_data": [{"name": "tb.png"}]}]},
    {"name": "testgrunt", "bone_data": [{"name": "body", "parent": "", "display_data": [{"name": "tg.png"}]}]}],
  "animation_data": [
    {"name": "testboss", "mov_data": [
      {"name": "putong", "dr": 10, "lp": true, "mov_bone_data": []},
      {"name": "bianshen", "dr": 5, "lp": false, "mov_bone_data": []},
      {"name": "bianshenhou", "dr": 10, "lp": true, "mov_bone_data": []}]},
    {"name": "testgrunt", "mov_data": [
      {"name": "fly", "dr": 10, "lp": true, "mov_bone_data": []},
      {"name": "turn", "dr": 5, "lp": false, "mov_bone_data": []}]}],
  "config_file_path": []
})";

// The neutral enemy that the tests vary: 10 hit points, no bullets and no drops. The width of 41
// is odd on purpose of the collision test, where half of it has to round down to 20.
EnemyParams_1 record(const std::string& ani = "testgrunt") {
    EnemyParams_1 r;
    r.enemy_type = 12;
    r.enemy_ani_name = ani;
    r.enemy_hp = 10;
    r.enemy_speed = 100;
    r.enemy_score_value = 250;
    r.enemy_block_w = 41;
    r.enemy_block_h = 30;
    for (int& t : r.enemy_bullet_type) t = -1;  // silent unless a test gives it slots
    r.property_id_0 = -1;
    r.property_id_1 = -1;
    return r;
}

class EnemyTest : public GameFixture {
protected:
    // The bullet and animation files have to exist before an enemy is created, since creation
    // looks up both. The global lists are made anew because place and the volleys enter their
    // objects there, and the scene has to be running for a step to reach the layer's children.
    void SetUp() override {
        GameFixture::SetUp();
        writeResource("scripts/enemy_bs.d", kBullets);
        writeResource("music/explode_effect.ogg", "sound");
        writeResource("sprites/enemy/testboss/testboss.ExportJson", kAnimations);
        ASSERT_TRUE(s2d::ArmatureDataManager::instance().addArmatureFileInfo(
            "sprites/enemy/testboss/testboss.ExportJson"));
        config()->getGlobalLists().recreate();
        scene_ = s2d::Scene::create();
        s2d::Director::getInstance()->runWithScene(scene_);
        layer_ = s2d::Layer::create();
        scene_->addChild(layer_);
        bytes_ = kBullets;
    }
    // The lists and the armature data are process-wide, so they are emptied here to keep one
    // test's enemies and animations out of the next.
    void TearDown() override {
        config()->getGlobalLists().release();
        s2d::ArmatureDataManager::instance().removeAll();
        GameFixture::TearDown();
    }

    static Config* config() { return Config::sharedConfig(); }
    static GlobalLists& lists() { return config()->getGlobalLists(); }

    // A new enemy, kept alive by the test (the manager's "enemys" does this in a battle).
    Enemy* make(const EnemyParams_1& r) {
        // Creation is checked with EXPECT because ASSERT cannot be used in a function that returns
        // a value. A test that goes on with a null enemy would crash, so a failure here is the
        // first one to look at.
        Enemy* e = Enemy::create(nullptr, r, bytes_);
        EXPECT_NE(e, nullptr);
        kept_.emplace_back(e);
        return e;
    }
    // Placed as the enemy manager does: visible, on the layer, in "enemy_items".
    Enemy* place(const EnemyParams_1& r, Vec2 at) {
        // An enemy starts hidden and frozen. Adding it to the running layer thaws it, but it stays
        // silent until the test calls setShoot(true). Tag 800 and the entry in the list matter to
        // the removal test, which checks that destroy undoes both memberships.
        Enemy* e = make(r);
        e->setVisible(true);
        e->setPosition(at);
        layer_->addChild(e, 10, 800);
        lists().enemyItems()->pushBack(e);
        return e;
    }
    // Aiming needs no real plane: a plain node with tag 900 on the enemy's layer is enough to
    // become the target.
    s2d::Node* addPlayer(Vec2 at) {
        s2d::Node* p = s2d::Node::create();
        p->setPosition(at);
        layer_->addChild(p, 12, 900);
        return p;
    }
    // Bullets are recognised by tag 700. They come back in the order of the layer's children, and
    // several tests rely on this being the firing order when they index the result.
    std::vector<Bullet*> bullets() const {
        std::vector<Bullet*> out;
        for (s2d::Node* n : layer_->getChildren())
            if (n->getTag() == 700) out.push_back(dynamic_cast<Bullet*>(n));
        return out;
    }
    std::vector<float> bulletAngles() const {
        std::vector<float> out;
        for (Bullet* b : bullets()) out.push_back(b->getAngle());
        return out;
    }
    // Both the tag and the kind have to match, so items of other kinds on the layer are not
    // counted.
    int items(int kind) const {
        int n = 0;
        for (s2d::Node* c : layer_->getChildren())
            if (auto* p = dynamic_cast<Property*>(c);
                p && c->getTag() == 1500 && p->getKind() == kind)
                ++n;
        return n;
    }
    // The default step is 1/60 s, which the tests use to convert: 30 steps are half of a
    // one-second move.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) s2d::Director::getInstance()->step();
    }

    s2d::Scene* scene_ = nullptr;
    s2d::Layer* layer_ = nullptr;
    // The bullet definitions handed to each new enemy, the same text that SetUp writes to the
    // resource file.
    std::string bytes_;
    // Holds a reference to each enemy made, so a test can still query one after destroy has taken
    // it off the layer and out of the lists. The references are dropped with the fixture object,
    // after TearDown.
    std::vector<s2d::RefPtr<Enemy>> kept_;
};

}  // namespace

TEST_F(EnemyTest, SetUpLeavesTheEnemyHiddenFrozenAndSilent) {
    store().setInt("pass_index", 3);
    EnemyParams_1 r = record();
    r.enemy_is_speed = 4;
    r.enemy_bullet_type[0] = 11;
    r.enemy_bullet_type[1] = 12;
    // Slot 2 keeps its -1 from record, and the first -1 ends the normal list. The result is {11,
    // 12}, although slot 3 is filled.
    r.enemy_bullet_type[3] = 14;  // after the first -1: not used
    // Slots 5 to 9 form the separate list for the transformed enemy; the gap among the normal
    // slots does not cut it short.
    r.enemy_bullet_type[5] = 21;
    r.enemy_bullet_type[6] = 22;
    r.enemy_bullet_type[7] = 23;
    r.enemy_bullet_type[8] = 24;
    r.enemy_bullet_type[9] = 25;
    Enemy* e = make(r);
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(e->isActive());
    // getShoot and getIsShoot are two different flags: a new enemy has the first off and the
    // second on.
    EXPECT_FALSE(e->getShoot());
    EXPECT_TRUE(e->isSchedulerAndActionsPaused());
    EXPECT_TRUE(e->getIsShoot());
    EXPECT_FALSE(e->getIsRelease());
    EXPECT_FALSE(e->getIsTransform());
    EXPECT_TRUE(e->getIsAddSpeed());
    EXPECT_EQ(e->getPassIndex(), 3);
    EXPECT_EQ(e->getID(), 12);
    EXPECT_EQ(e->getHP(), 10);
    EXPECT_EQ(e->getHPMax(), 10);
    EXPECT_EQ(e->getNormalSlots(), (std::vector<int>{11, 12}));
    EXPECT_EQ(e->getTransformSlots(), (std::vector<int>{21, 22, 23, 24, 25}));
    // One definition is held for each of the ten slots, the silent ones included, so that a slot
    // number can index the list directly.
    EXPECT_EQ(e->getBulletTypes().size(), 10u);
    // Angles run counter-clockwise from the right, so 270 is straight down, the aim used as long
    // as no plane has been found.
    EXPECT_EQ(e->getShotState().aimAngle, 270);
    EXPECT_EQ(e->getShotState().turnStep, 10);

    auto* ani = dynamic_cast<s2d::Armature*>(e->getChildByTag(Enemy::kAnimationTag));
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(ani->getZOrder(), 2);
    EXPECT_EQ(ani->getPosition(), Vec2(0, 0));
    EXPECT_EQ(ani->getAnimation()->getCurrentMovementID(), "fly");
}

TEST_F(EnemyTest, OnlyKindOneIsABoss) {
    struct Case {
        int kind;
        bool boss;
        const char* movement;
    };
    // A boss starts with "putong" by name. Other kinds have no such movement and start with the
    // first one in their data, here "fly". Kind 2 is included to show that the test is for exactly
    // 1, not for any non-zero kind.
    const Case cases[] = {{0, false, "fly"}, {1, true, "putong"}, {2, false, "fly"}};
    for (const Case& c : cases) {
        EnemyParams_1 r = record(c.boss ? "testboss" : "testgrunt");
        r.enemy_kind = c.kind;
        Enemy* e = make(r);
        EXPECT_EQ(e->getIsBoss(), c.boss) << c.kind;
        auto* ani = dynamic_cast<s2d::Armature*>(e->getChildByTag(Enemy::kAnimationTag));
        ASSERT_NE(ani, nullptr);
        EXPECT_EQ(ani->getAnimation()->getCurrentMovementID(), c.movement);
    }
}

TEST_F(EnemyTest, AMissingAnimationIsReportedAndTheSetUpGoesOn) {
    Enemy* e = make(record(""));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(asserted("animation name is null ."));
    EXPECT_EQ(e->getChildByTag(Enemy::kAnimationTag), nullptr);
    // Without an armature child there is nothing to look the movement up on, so setAnimation has
    // to cope with its absence. An unknown name, like an empty one, still yields an enemy.
    e->setAnimation("putong");  // nothing to play on
    EXPECT_NE(make(record("nosuchanimation")), nullptr);
}

TEST_F(EnemyTest, SlotsKeepTheirDefinitionsWhenOneIsMissing) {
    EnemyParams_1 r = record();
    for (int& id : r.enemy_bullet_id) id = 3;
    // A failed look-up has to leave an empty definition in its place. If it were skipped,
    // definition 1 would move from index 2 to index 1, and each later slot would fire the pattern
    // of its neighbour.
    r.enemy_bullet_id[1] = 7;  // not in the file
    r.enemy_bullet_id[2] = 1;
    BulletReader reader(bytes_, "test");
    BulletType three, one;
    ASSERT_TRUE(reader.find(3, &three));
    ASSERT_TRUE(reader.find(1, &one));
    Enemy* e = make(r);
    const std::vector<BulletType>& defs = e->getBulletTypes();
    ASSERT_EQ(defs.size(), 10u);
    EXPECT_EQ(defs[0], three);
    EXPECT_EQ(defs[1], BulletType());
    EXPECT_EQ(defs[2], one);
    for (size_t i = 3; i < 10; ++i) EXPECT_EQ(defs[i], three) << i;
    EXPECT_TRUE(logs_->contains("bullet_id_7"));

    EXPECT_TRUE(e->hasBulletDefinition(0));
    EXPECT_FALSE(e->hasBulletDefinition(1));
    EXPECT_TRUE(e->hasBulletDefinition(2));

    // The same lists from a reader shared by the whole battle.
    Enemy* shared = Enemy::create(nullptr, r, reader);
    // Both forms of create, from the text and from a reader, have to give the same ten entries,
    // the empty one at index 1 included.
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getBulletTypes(), defs);
}

TEST_F(EnemyTest, VolleysAreRealBulletsFromTheMuzzleOfTheCurrentForm) {
    EnemyParams_1 r = record();
    // The two arrays play different parts: enemy_bullet_type holds the code that the bullets carry
    // (42), while enemy_bullet_id picks the definition that shapes the volley (1).
    r.enemy_bullet_type[0] = 42;
    r.enemy_bullet_id[0] = 1;  // the fan
    r.bullet_posdis_x[0] = 5;
    r.bullet_posdis_y[0] = -20;
    r.enemy_bullet_type[5] = 43;
    r.enemy_bullet_id[5] = 0;  // straight down
    r.bullet_posdis_t_x[5] = -7;
    r.bullet_posdis_t_y[5] = 15;
    Enemy* e = place(r, {240, 600});
    e->setShoot(true);
    steps(1);
    std::vector<Bullet*> fan = bullets();
    // From 180 in steps of 20 the angles are 180, 200 and so on to 340, which makes 9. The upper
    // limit of 360 is not fired.
    ASSERT_EQ(fan.size(), 9u);
    EXPECT_EQ(lists().enemyBullets()->size(), 9u);
    EXPECT_TRUE(e->getBulletCreated());
    for (size_t k = 0; k < fan.size(); ++k) {
        EXPECT_FLOAT_EQ(fan[k]->getAngle(), 180 + 20 * static_cast<float>(k));
        EXPECT_EQ(fan[k]->getKindCode(), 42);
        EXPECT_EQ(fan[k]->getOwnerCode(), 0);
        // 240 + 5 and 600 - 20. The position is exact although a step has passed, so a bullet must
        // not move yet in the step that creates it.
        EXPECT_EQ(fan[k]->getPosition(), Vec2(245, 580));
        EXPECT_EQ(fan[k]->getZOrder(), 800);
        EXPECT_EQ(fan[k]->getBulletType().bullet_ani, "b1.png");
    }

    // Transformed: slot 5 fires, from the transformed offset, and slot 0 is silent.
    for (Bullet* b : fan) b->removeFromParent();
    // The layer and the global list hold the bullets independently, so both are emptied before the
    // second volley. The pointers in fan are not used again after this.
    lists().enemyBullets()->clear();
    e->setIsTransform(true);
    steps(1);
    std::vector<Bullet*> down = bullets();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_FLOAT_EQ(down[0]->getAngle(), 270);
    EXPECT_EQ(down[0]->getKindCode(), 43);
    // 240 - 7 and 600 + 15, taken from the second pair of offset arrays at index 5. The ordinary
    // offsets would have put the bullet elsewhere.
    EXPECT_EQ(down[0]->getPosition(), Vec2(233, 615));
}

TEST_F(EnemyTest, ASlotWithoutADefinitionStaysSilent) {
    EnemyParams_1 r = record();
    r.enemy_bullet_type[0] = 1;
    r.enemy_bullet_id[0] = 7;  // not in the file
    r.enemy_bullet_type[1] = 2;
    r.enemy_bullet_id[1] = 0;
    Enemy* e = place(r, {240, 600});
    e->setShoot(true);
    steps(5);
    const std::vector<Bullet*> shot = bullets();
    // Slot 1 fires one bullet per step, which makes 5. An empty definition in slot 0 must neither
    // fire nor keep the slots after it from firing.
    ASSERT_EQ(shot.size(), 5u);
    for (Bullet* b : shot) EXPECT_EQ(b->getKindCode(), 2) << "only slot 1 fires";
}

TEST_F(EnemyTest, AimedPatternsFollowThePlaneOnTheSameLayer) {
    EnemyParams_1 r = record();
    r.enemy_bullet_type[0] = 1;
    r.enemy_bullet_id[0] = 3;  // aimed
    r.enemy_bullet_type[1] = 1;
    r.enemy_bullet_id[1] = 4;  // aimed pair
    Enemy* e = place(r, {100, 100});
    e->setShoot(true);
    // Each step fires slot 0 first and then the pair from slot 1, ten degrees to either side of
    // the aim. That gives 270, 260, 280 here, and it is why each later step begins at index 3 and
    // index 6.
    steps(1);
    EXPECT_EQ(bulletAngles(), (std::vector<float>{270, 260, 280})) << "no plane: straight down";

    s2d::Node* plane = addPlayer({200, 190});  // aim point (200, 200): 45 degrees
    steps(1);
    std::vector<float> angles = bulletAngles();
    ASSERT_EQ(angles.size(), 6u);
    EXPECT_NEAR(angles[3], 45, 1e-3);
    EXPECT_NEAR(angles[4], 35, 1e-3);
    EXPECT_NEAR(angles[5], 55, 1e-3);
    EXPECT_NEAR(e->getShotState().aimAngle, 45, 1e-3);
    plane->setPosition(0, 90);  // aim point (0, 100): straight left
    steps(1);
    angles = bulletAngles();
    // The aim is worked out anew for each step, so the third volley follows the plane's move from
    // 45 to 180 degrees.
    ASSERT_EQ(angles.size(), 9u);
    EXPECT_NEAR(angles[6], 180, 1e-3);
}

TEST_F(EnemyTest, TheShootingSwitchFreezesUpdatesAndMovesButEnteringTheSceneThaws) {
    EnemyParams_1 r = record();
    r.enemy_bullet_type[0] = 1;
    r.enemy_bullet_id[0] = 0;
    Enemy* e = make(r);
    e->setPosition(100, 100);
    e->runAction(s2d::MoveBy::create(1, Vec2(60, 0)));
    // Adding a node to a running scene resumes it, which undoes the freeze from creation without
    // touching the shooting switch. Half of the one-second move brings x from 100 to 130.
    layer_->addChild(e, 10, 800);  // entering: moves and updates, silent
    EXPECT_FALSE(e->getShoot());
    steps(30);
    EXPECT_NEAR(e->getPositionX(), 130, 1e-3);
    EXPECT_TRUE(bullets().empty());

    e->hurt(11);  // below 0: spent at the next update while it runs
    steps(1);
    EXPECT_FALSE(e->isActive());

    Enemy* frozen = place(r, {300, 300});
    frozen->runAction(s2d::MoveBy::create(1, Vec2(60, 0)));
    frozen->setShoot(false);
    // Damage is taken at once even while frozen, leaving -1, but whether the enemy is spent is
    // decided in update. It therefore stays active for all 30 steps and drops out on the first
    // step after the thaw.
    frozen->hurt(11);
    steps(30);
    EXPECT_EQ(frozen->getPosition(), Vec2(300, 300)) << "switched off: no movement";
    EXPECT_TRUE(frozen->isActive()) << "switched off: no update";
    frozen->setShoot(true);
    steps(1);
    EXPECT_FALSE(frozen->isActive());
    // The single bullet comes from this enemy, since the first one never had its switch on. The
    // update that finds the enemy spent still fires its volley.
    EXPECT_EQ(bullets().size(), 1u);
    EXPECT_GT(frozen->getPositionX(), 300);
}

TEST_F(EnemyTest, DamageCountsOnlyOnScreen) {
    struct Case {
        Vec2 at;
        bool hurt;
    };
    // The test is on the enemy's position, not on its box, against a screen of 480 x 800 with the
    // edges included: (0, 0) and (480, 800) count, while 800.5 and -0.5 do not.
    const Case cases[] = {
        {{240, 400}, true},  {{0, 0}, true},     {{480, 800}, true},  {{240, 800.5f}, false},
        {{240, 900}, false}, {{-1, 400}, false}, {{481, 400}, false}, {{240, -0.5f}, false},
    };
    for (const Case& c : cases) {
        Enemy* e = place(record(), c.at);
        e->hurt(4);
        EXPECT_EQ(e->getHP(), c.hurt ? 6 : 10) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(EnemyTest, ZeroHitPointsIsAliveBelowZeroIsSpent) {
    // 10 - 5 - 5 leaves 0, which still counts as alive. The third hit leaves -5, and the next
    // update marks the enemy as spent.
    Enemy* e = place(record(), {240, 400});  // 10 hit points
    e->hurt(5);
    e->hurt(5);
    steps(1);
    EXPECT_EQ(e->getHP(), 0);
    EXPECT_TRUE(e->isActive());
    e->hurt(5);
    EXPECT_TRUE(e->isActive()) << "judged at the next update";
    steps(1);
    EXPECT_FALSE(e->isActive());
}

TEST_F(EnemyTest, TheCollisionBoxLiesAboveThePosition) {
    Enemy* e = place(record(), {100, 200});  // 41 x 30: half width 20
    const s2d::Rect box = e->collideRect();
    // Half of 41 is taken as a whole number, 20, so the box runs from x = 80 to 121 and reaches
    // one unit further to the right of the position than to the left. Its lower edge lies at the
    // position itself.
    EXPECT_EQ(box, s2d::Rect(80, 200, 41, 30));
}

TEST_F(EnemyTest, RemovalRewardsOnlyKillsOnScreen) {
    struct Case {
        const char* name;
        Vec2 at;
        bool released;
        bool rewarded;
    };
    // A reward needs both conditions: the enemy was not released, and its position is on screen,
    // edges included. The last two cases each break one of them.
    const Case cases[] = {
        {"killed on screen", {240, 400}, false, true},
        {"killed on the edge", {480, 0}, false, true},
        {"released on screen", {240, 650}, true, false},
        {"killed off screen", {240, -60}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyParams_1 r = record();
        r.property_id_0 = 5;  // a crystal, certain: 100 - 10 + 80
        r.property_rate_0 = 100;
        r.property_count_0 = 3;
        store().setInt("pass_index", 1);
        Enemy* e = place(r, c.at);
        e->setIsRelease(c.released);
        e->setDisappear();
        // Score, kills, sounds and items carry over from case to case, so each is compared with
        // its value just before destroy.
        const int score = config()->getScoreValue();
        const int kills = config()->getKillEnemyCount();
        store().setBool("effect_on", true);
        const int sounds = s2d::AudioEngine::instance().effectsPlayed();
        const int crystals = items(5);
        e->destroy();
        EXPECT_EQ(config()->getScoreValue() - score, c.rewarded ? 250 : 0);
        EXPECT_EQ(config()->getKillEnemyCount() - kills, c.rewarded ? 1 : 0);
        EXPECT_EQ(s2d::AudioEngine::instance().effectsPlayed() - sounds, c.rewarded ? 1 : 0);
        if (c.rewarded) {
            EXPECT_NE(s2d::AudioEngine::instance().lastEffect().find("music/explode_effect.ogg"),
                      std::string::npos);
        }
        EXPECT_EQ(items(5) - crystals, c.rewarded ? 3 : 0);
        // The enemy is taken apart the same way whether rewarded or not. Reading it after destroy
        // works only because the fixture still holds a reference.
        EXPECT_EQ(e->getParent(), nullptr);
        EXPECT_FALSE(lists().enemyItems()->contains(e));
        EXPECT_EQ(e->getChildByTag(Enemy::kAnimationTag), nullptr);
    }
    // The items lie at the enemy's position, anchored at their bottom centre.
    for (s2d::Node* c : layer_->getChildren()) {
        if (c->getTag() != 1500) continue;
        EXPECT_EQ(c->getZOrder(), 999);
        EXPECT_EQ(c->getAnchorPoint(), Vec2(0.5f, 0));
    }
}

TEST_F(EnemyTest, RemovalDropsTheAnimationDataButOtherEnemiesKeepTheirs) {
    const char* const solo = R"({
      "armature_data": [{"name": "solo", "bone_data": [
        {"name": "body", "parent": "", "display_data": [{"name": "solo.png"}]}]}],
      "animation_data": [{"name": "solo", "mov_data": [
        {"name": "idle", "dr": 4, "lp": true, "mov_bone_data": []}]}],
      "config_file_path": []
    })";
    // This animation has a file of its own, named after it, so unloading the file cannot disturb
    // the enemies of the other tests.
    const std::string file = "sprites/enemy/solo/solo.ExportJson";
    writeResource(file, solo);
    s2d::ArmatureDataManager& data = s2d::ArmatureDataManager::instance();
    ASSERT_TRUE(data.addArmatureFileInfo(file));
    Enemy* first = place(record("solo"), {100, 100});
    Enemy* second = place(record("solo"), {200, 100});
    first->setDisappear();
    first->destroy();
    // Destroying one enemy unloads the file for everybody: no new "solo" armature can be created
    // until it is loaded again. An armature that already exists has to keep the data it plays
    // from, which the second enemy shows by looping on.
    EXPECT_FALSE(data.isFileLoaded(file));
    EXPECT_EQ(s2d::Armature::create("solo"), nullptr) << "the next battle loads it again";
    auto* ani = dynamic_cast<s2d::Armature*>(second->getChildByTag(Enemy::kAnimationTag));
    ASSERT_NE(ani, nullptr);
    steps(10);
    EXPECT_EQ(ani->getAnimation()->getCurrentMovementID(), "idle");
    EXPECT_TRUE(ani->getAnimation()->isPlaying());
}

TEST_F(EnemyTest, DropRuleAgainstASeededRandomSource) {
    struct Entry {
        int kind, rate, count;
    };
    struct Case {
        const char* name;
        int passIndex;
        Entry e0, e1;
        int stored0, stored1;  // "Drop_Property_<entry>_<kind>" before the kill
        int draws;             // random numbers the rule takes
        // chance of each entry: rate - passIndex * 10 + 80; drop when the draw is below it
        bool drop0, drop1;
    };
    // Several seeds place the border between drop and no drop at different draws, so the rule is
    // not confirmed by one lucky number.
    for (uint64_t seed : {11u, 12u, 13u, 14u}) {
        s2d::setRandomSeed(seed);
        // Takes the two draws in advance with the same formula as the rule: a 31-bit number scaled
        // to 0 to 99. For stage 2 the chance is rate + 60. If r0 were 37, the rate r0 + 1 - 60 =
        // -22 would give a chance of 38 and a drop, while -23 would give 37 and none, because the
        // draw has to be below the chance.
        const int r0 = static_cast<int>(std::floor(100 * (s2d::random31() / 2147483648.0)));
        const int r1 = static_cast<int>(std::floor(100 * (s2d::random31() / 2147483648.0)));
        ASSERT_TRUE(r0 >= 0 && r0 <= 99 && r1 >= 0 && r1 <= 99);
        // rates chosen so the chance sits exactly at or just above the draw
        const Case cases[] = {
            {"just above both draws",
             2,
             {0, r0 + 1 - 60, 1},
             {3, r1 + 1 - 60, 2},
             0,
             0,
             2,
             true,
             true},
            {"exactly at the draws", 2, {0, r0 - 60, 1}, {3, r1 - 60, 2}, 0, 0, 2, false, false},
            {"the stage lowers the chance",
             5,
             {0, r0 + 1 - 60, 1},
             {3, r1 + 1 - 30, 2},
             0,
             0,
             2,
             false,
             true},
            {"a kind already dropped waits", 1, {2, 100, 1}, {2, 100, 1}, 1, 0, 2, false, true},
            {"crystals ignore their key", 1, {5, 100, 4}, {5, 100, 1}, 1, 1, 2, true, true},
            {"no drop draws nothing", 1, {-1, 100, 1}, {4, r0 + 1 - 70, 1}, 0, 0, 1, false, true},
            {"a certain chance of 100 or more", 8, {1, 100, 1}, {-1, 0, 0}, 0, 0, 1, true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            store().setInt("pass_index", c.passIndex);
            EnemyParams_1 r = record();
            r.property_id_0 = c.e0.kind;
            r.property_rate_0 = c.e0.rate;
            r.property_count_0 = c.e0.count;
            r.property_id_1 = c.e1.kind;
            r.property_rate_1 = c.e1.rate;
            r.property_count_1 = c.e1.count;
            // The enemy is made after the stage number is stored and before the source is seeded,
            // so that rollDrops is sure to begin with r0, whatever creation does.
            Enemy* e = make(r);
            // The settings outlive a case, so the keys are written again each time, or a drop from
            // the case before would block this one. The entry number is part of the key, which
            // lets entry 1 drop kind 2 while entry 0 is still waiting for it.
            if (c.e0.kind != -1) store().setInt(Property::dropKey(0, c.e0.kind), c.stored0);
            if (c.e1.kind != -1) store().setInt(Property::dropKey(1, c.e1.kind), c.stored1);
            const int flushes = store().flushCount();
            s2d::setRandomSeed(seed);
            const std::vector<EnemyDrop> drops = e->rollDrops();
            std::vector<EnemyDrop> expected;
            if (c.drop0) expected.push_back({0, c.e0.kind, c.e0.count});
            if (c.drop1) expected.push_back({1, c.e1.kind, c.e1.count});
            ASSERT_EQ(drops.size(), expected.size());
            for (size_t i = 0; i < drops.size(); ++i) EXPECT_TRUE(drops[i] == expected[i]) << i;
            // Each drop is flushed to the store on its own, crystals included, and a roll without
            // drops flushes nothing.
            EXPECT_EQ(store().flushCount() - flushes, static_cast<int>(expected.size()));
            for (const EnemyDrop& d : drops)
                EXPECT_EQ(store().getInt(Property::dropKey(d.slot, d.kind), 0), 1);
            // Exactly `draws` numbers were taken: the next one is the draw after them.
            s2d::setRandomSeed(seed);
            // An entry without a kind takes no number, so the entry after it gets the first draw.
            // A kind that is waiting does take one. This also keeps the count right for the second
            // roll below, which finds the keys of the first roll already set.
            for (int i = 0; i < c.draws; ++i) s2d::random31();
            const int32_t next = s2d::random31();
            s2d::setRandomSeed(seed);
            e->rollDrops();
            EXPECT_EQ(s2d::random31(), next);
        }
    }
}

TEST_F(EnemyTest, APowerUpDropsAgainOnlyAfterItWasCollected) {
    store().setInt("pass_index", 1);
    EnemyParams_1 r = record();
    r.property_id_0 = 2;
    r.property_rate_0 = 100;
    r.property_count_0 = 1;
    Enemy* first = make(r);
    Enemy* second = make(r);
    EXPECT_EQ(first->rollDrops().size(), 1u);
    // The chance is 100 - 10 + 80 = 170, so luck cannot be the reason for the empty result. The
    // mark is kept in the store, not in the enemy, and therefore holds for the second enemy too.
    EXPECT_TRUE(second->rollDrops().empty());
    Property::setPropertyBox(0, 2);  // collected
    EXPECT_EQ(second->rollDrops().size(), 1u);
}

TEST_F(EnemyTest, TheBossFiresAgainWhenItsTransformationEnds) {
    EnemyParams_1 r = record("testboss");
    r.enemy_kind = 1;
    r.enemy_bullet_type[5] = 7;
    r.enemy_bullet_id[5] = 0;
    Enemy* boss = place(r, {240, 600});
    auto* ani = dynamic_cast<s2d::Armature*>(boss->getChildByTag(Enemy::kAnimationTag));
    ASSERT_NE(ani, nullptr);
    // What the boss sequence does at half health.
    boss->setIsTransform(true);
    boss->setAnimation("bianshen");
    // Switching off the shooting freezes the boss, but its armature has to play on. The end of
    // "bianshen" is what switches the shooting on again, so pausing the child here as well would
    // silence the boss for good.
    boss->setShoot(false);
    EXPECT_EQ(ani->getAnimation()->getCurrentMovementID(), "bianshen");
    steps(3);
    EXPECT_FALSE(boss->getShoot());
    // "bianshen" lasts 5 frames: 3 steps leave it running, 13 are past its end. Its completion
    // starts "bianshenhou" and sets the switch in the same event.
    steps(10);
    EXPECT_EQ(ani->getAnimation()->getCurrentMovementID(), "bianshenhou");
    EXPECT_TRUE(boss->getShoot());
    steps(1);
    EXPECT_FALSE(bullets().empty()) << "fires from the transformed slots";

    // Events of the other movements change nothing.
    boss->setShoot(false);
    boss->onAnimationEvent(ani, s2d::MovementEventType::Complete, "putong");
    boss->onAnimationEvent(ani, s2d::MovementEventType::Start, "bianshen");
    EXPECT_FALSE(boss->getShoot());
    // The end of a loop counts like a completion, as long as the movement is "bianshen". Its
    // start, and the completion of another movement, do not.
    boss->onAnimationEvent(ani, s2d::MovementEventType::LoopComplete, "bianshen");
    EXPECT_TRUE(boss->getShoot());
}

TEST_F(EnemyTest, ABossWhoseTransformationNeverEndsStaysSilent) {
    EnemyParams_1 r = record("testgrunt");  // no "bianshen" to complete
    r.enemy_kind = 1;
    r.enemy_bullet_type[5] = 7;
    Enemy* boss = place(r, {240, 600});
    boss->setIsTransform(true);
    boss->setAnimation("bianshen");
    boss->setShoot(false);
    boss->runAction(s2d::MoveBy::create(0.5f, Vec2(50, 0)));
    // Two seconds, four times as long as the move would take. With no completion event the switch
    // stays off, so the boss neither fires nor moves.
    steps(120);
    EXPECT_FALSE(boss->getShoot());
    EXPECT_TRUE(bullets().empty());
    EXPECT_EQ(boss->getPosition(), Vec2(240, 600)) << "frozen";
}

TEST_F(EnemyTest, PauseAndResumeTakeTheChildrenAlong) {
    Enemy* e = place(record(), {240, 600});
    s2d::Node* child = e->getChildByTag(Enemy::kAnimationTag);
    ASSERT_NE(child, nullptr);
    // Unlike the shooting switch, which leaves the animation running, pause and resume reach the
    // children too.
    e->pause();
    EXPECT_TRUE(child->isSchedulerAndActionsPaused());
    EXPECT_TRUE(e->isSchedulerAndActionsPaused());
    e->resume();
    EXPECT_FALSE(child->isSchedulerAndActionsPaused());
    EXPECT_FALSE(e->isSchedulerAndActionsPaused());
}

// Hit points, drop chances and stage numbers from damaged files or settings: the arithmetic
// is held to the int range instead of wrapping (an enemy at INT_MIN hit once does not come
// back with INT_MAX).
TEST_F(EnemyTest, ExtremeValuesDoNotWrap) {
    struct HitCase {
        int hp, damage, left;
    };
    // The third case is the telling one: -5 - 2147483647 lies four below the smallest int and is
    // held at INT_MIN. The last one shows that ordinary values are not affected.
    for (const HitCase& c : {HitCase{INT_MIN, 1, INT_MIN}, HitCase{INT_MAX, -1, INT_MAX},
                             HitCase{-5, INT_MAX, INT_MIN}, HitCase{10, 4, 6}}) {
        EnemyParams_1 r = record();
        r.enemy_hp = c.hp;
        Enemy* e = place(r, {240, 400});
        e->hurt(c.damage);
        EXPECT_EQ(e->getHP(), c.left) << c.hp << " - " << c.damage;
    }
    struct RateCase {
        int passIndex, rate, chance;
    };
    // Only the final sum may be limited. For the first case INT_MIN - 10 + 80 is INT_MIN + 70;
    // limiting after the subtraction would give INT_MIN + 80. The last case, 50 - 20 + 80 = 110,
    // shows that a chance is not capped at 100.
    for (const RateCase& c : {RateCase{1, INT_MIN, INT_MIN + 70}, RateCase{-1000, INT_MAX, INT_MAX},
                              RateCase{INT_MAX, 50, INT_MIN}, RateCase{2, 50, 110}}) {
        store().setInt("pass_index", c.passIndex);
        Enemy* e = make(record());
        EXPECT_EQ(e->getExtraPropertyRate(c.rate), c.chance) << c.passIndex << ", " << c.rate;
    }
}

namespace {

// Counts what is drawn, by blend mode.
class BlendCounter : public s2d::Renderer {
public:
    s2d::TextureId createTexture(const s2d::ImageData&) override { return next_++; }
    void destroyTexture(s2d::TextureId) override {}
    // Both counters restart with each frame, so after a render they describe that frame alone.
    void beginFrame(const s2d::Rect&, const s2d::Size&) override { alpha = additive = 0; }
    void drawTriangles(s2d::TextureId, const s2d::Vertex*, std::size_t count,
                       s2d::BlendMode blend) override {
        (blend == s2d::BlendMode::Additive ? additive : alpha) += count;
    }
    void endFrame() override {}
    std::size_t alpha = 0, additive = 0;

private:
    s2d::TextureId next_ = 100;
};

}  // namespace

TEST_F(EnemyTest, AHitThatTakesHitPointsFlashesTheSpriteBrieflyAndFading) {
    struct Case {
        const char* name;
        Vec2 at;
        int damage;
        bool flashes;
    };
    const Case cases[] = {
        {"a hit on screen", {240, 400}, 4, true},
        {"a hit off screen", {240, 900}, 4, false},
        {"no damage", {240, 400}, 0, false},
    };
    BlendCounter renderer;
    s2d::Director* director = s2d::Director::getInstance();
    for (const Case& c : cases) {
        Enemy* e = place(record(), c.at);
        // The enemy is hit at the position of its case but drawn at the centre, so that a missing
        // flash is due to the hit and not to the enemy being out of view.
        e->setPosition(240, 400);  // drawn where the screen shows it
        director->render(renderer);
        ASSERT_GT(renderer.alpha, 0u) << c.name << ": the animation is drawn";
        EXPECT_EQ(renderer.additive, 0u) << c.name << ": no flash before the hit";
        // The size of the enemy's ordinary drawing. The flash has to add exactly this much in
        // additive blending and leave the ordinary part unchanged.
        const std::size_t plain = renderer.alpha;
        e->setPosition(c.at);
        e->hurt(c.damage);
        e->setPosition(240, 400);
        director->render(renderer);
        EXPECT_EQ(renderer.additive, c.flashes ? plain : 0u) << c.name << ": a bright copy";
        EXPECT_EQ(renderer.alpha, plain) << c.name << ": the enemy itself as before";
        EXPECT_EQ(e->hitFlashOpacity(), c.flashes ? Enemy::kHitFlashOpacity : 0) << c.name;
        uint8_t last = e->hitFlashOpacity();
        // Covers the steps up to the last but one, in which the opacity has to fall each time and
        // still be above 0. The step after the loop brings it to 0, so a flash lasts exactly
        // kHitFlashSteps steps.
        for (int i = 1; i < Enemy::kHitFlashSteps; ++i) {
            steps(1);
            if (c.flashes) {
                EXPECT_LT(e->hitFlashOpacity(), last) << c.name << ": fading";
            }
            EXPECT_EQ(e->hitFlashOpacity() > 0, c.flashes) << c.name;
            last = e->hitFlashOpacity();
        }
        steps(1);
        EXPECT_EQ(e->hitFlashOpacity(), 0) << c.name << ": over after the flash's steps";
        director->render(renderer);
        EXPECT_EQ(renderer.additive, 0u) << c.name;
        // Takes the enemy off the layer, or the next case would count its triangles as well.
        e->removeFromParent();
    }
}
