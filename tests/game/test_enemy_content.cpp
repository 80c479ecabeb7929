// Every enemy type of the shipped "scripts/enemy.d" with the shipped bullets and animations:
// it builds with its animation (bosses in their "putong" movement, with the two transformation
// movements), every slot it uses names a bullet definition whose picture is in the bullet
// sheet, its path is one of the 28, and placed and switched on it flies and fires in both
// forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyManager.h"
#include "game/gameplay/EnemyReader.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Enemy.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/sdl/SdlImageCodec.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "test_config_fixture.h"

namespace {

// Runs the real resource files through the code under test. A test registers the animations and
// bullet pictures, builds manager_ from the parsed definitions, and drives it frame by frame.
// step() also removes spent bullets, which the bare Director step does not do.
class ShippedEnemiesTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The shipped pictures are decoded for real, so the sheets give their frames.
        s2d::backend().images = std::make_unique<s2d::sdl::SdlImageCodec>();
        // With this one entry, relative names such as "sprites/bullets/bullets.plist" resolve
        // inside the shipped resource directory.
        s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
        Config::sharedConfig()->getGlobalLists().recreate();
    }
    void TearDown() override {
        // The manager goes first because its end takes its enemies out of the shared enemy items,
        // so those lists must still exist.
        manager_.reset();
        Config::sharedConfig()->getGlobalLists().release();
        s2d::ArmatureDataManager::instance().removeAll();
        GameFixture::TearDown();
    }
    // One frame, then the battle's removal of spent bullets.
    static void step() {
        s2d::Director::getInstance()->step();
        removeSpent();
    }
    static void removeSpent() {
        // The loop walks a copy, so a destroy() that changes the live list cannot upset the
        // iteration.
        const GlobalLists::List snapshot = *Config::sharedConfig()->getGlobalLists().enemyBullets();
        for (s2d::Node* n : snapshot)
            if (auto* b = dynamic_cast<Bullet*>(n); b && !b->isActive()) b->destroy();
    }
    std::unique_ptr<EnemyManager> manager_;
};

// The name serves as both folder and file: "x" gives "sprites/enemy/x/x.ExportJson".
std::string animationFile(const std::string& name) {
    return "sprites/enemy/" + name + "/" + name + ".ExportJson";
}

}  // namespace

TEST_F(ShippedEnemiesTest, EveryTypeBuildsFliesAndFires) {
    std::string text;
    ASSERT_TRUE(EnemyReader::readFile(&text));
    EnemyReader reader;
    ASSERT_TRUE(reader.parse(text));
    std::string bulletText;
    ASSERT_TRUE(BulletReader::readFile(BulletReader::kEnemyFileName, &bulletText));
    const BulletReader bullets(bulletText, BulletReader::kEnemyFileName);
    // The sheet has to be loaded before the loop asks hasSpriteFrame() about each bullet picture.
    ASSERT_TRUE(
        s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("sprites/bullets/bullets.plist"));

    std::vector<EnemyParams_1> records;
    for (const auto& [id, def] : reader.definitions()) {
        SCOPED_TRACE("Enemy" + std::to_string(id));
        EXPECT_FALSE(def.enemy_ani_name.empty());
        // Registers the animation before the manager is built below, because each enemy is later
        // expected to carry an Armature child.
        EXPECT_TRUE(s2d::ArmatureDataManager::instance().addArmatureFileInfo(
            animationFile(def.enemy_ani_name)));
        EXPECT_GE(def.enemy_move_type, 0);
        EXPECT_LT(def.enemy_move_type, 28);
        // Movement types 0 to 7 get their duration from distance and speed, so a speed of zero
        // would leave them without a usable duration.
        if (def.enemy_move_type <= 7) {
            EXPECT_GT(def.enemy_speed, 0) << "timed by distance";
        }
        for (int form = 0; form < 2; ++form) {
            for (int i = 0; i < def.usedSlotCount(form); ++i) {
                // The second form's slots follow the first form's block: i = 2 means slot 2 for
                // form 0 and kFormSlots + 2 for form 1.
                const int slot = form * Enemy::kFormSlots + i;
                BulletType t;
                ASSERT_TRUE(bullets.find(def.enemy_bullet_id[slot], &t)) << "slot " << slot;
                EXPECT_GE(t.bullet_style, 0);
                EXPECT_LT(t.bullet_style, 9);
                EXPECT_TRUE(s2d::SpriteFrameCache::instance().hasSpriteFrame(t.bullet_ani))
                    << t.bullet_ani;
            }
        }
        // The definition is read through a const reference, so the birth point goes into a copy.
        // The same point is passed to loadEnemy() and compared after the flight.
        EnemyParams_1 r = def;
        r.born_x = 100;
        r.born_y = 850;
        records.push_back(r);
    }
    // With no definitions, every loop in this test would pass without checking anything.
    ASSERT_FALSE(records.empty());

    s2d::Scene* scene = s2d::Scene::create();
    s2d::Director::getInstance()->runWithScene(scene);
    s2d::Layer* layer = s2d::Layer::create();
    scene->addChild(layer);
    s2d::Node* plane = s2d::Node::create();
    plane->setPosition(240, 100);
    layer->addChild(plane, 12, 900);
    manager_ = std::make_unique<EnemyManager>(layer, records);
    ASSERT_EQ(manager_->getEnemysSize(), static_cast<int>(records.size()));

    for (int i = 0; i < manager_->getEnemysSize(); ++i) {
        Enemy* e = manager_->getEnemyAtIndex(i);
        SCOPED_TRACE("Enemy" + std::to_string(e->getID()));
        auto* ani = dynamic_cast<s2d::Armature*>(e->getChildByTag(Enemy::kAnimationTag));
        ASSERT_NE(ani, nullptr);
        if (e->getIsBoss()) {
            EXPECT_EQ(ani->getAnimation()->getCurrentMovementID(), "putong");
            const std::vector<std::string> names = ani->getAnimation()->getMovementNames();
            for (const char* m : {"bianshen", "bianshenhou"})
                EXPECT_NE(std::find(names.begin(), names.end(), m), names.end()) << m;
        }
        // Placing starts the flight but leaves shooting off, so setShoot() has to follow.
        manager_->loadEnemy(i, 100, 850, 0, 0);
        e->setShoot(true);
    }
    // Frames last 1/60 s, so this is 5 s of battle, in which each type must have moved and created
    // a bullet.
    for (int f = 0; f < 300; ++f) step();
    for (int i = 0; i < manager_->getEnemysSize(); ++i) {
        Enemy* e = manager_->getEnemyAtIndex(i);
        EXPECT_TRUE(e->getBulletCreated()) << "Enemy" << e->getID();
        EXPECT_NE(e->getPosition(), s2d::Vec2(100, 850)) << "Enemy" << e->getID() << " flew";
    }

    // The bosses' transformed form fires from its own slots; the others hold their fire.
    int created = 0;
    for (int i = 0; i < manager_->getEnemysSize(); ++i) {
        Enemy* e = manager_->getEnemyAtIndex(i);
        e->setShoot(e->getIsBoss());
        e->setIsTransform(e->getIsBoss());
    }
    for (int f = 0; f < 300; ++f) {
        // The growth is measured around the bare Director step, before spent bullets are removed:
        // 5 before and 8 after counts 3. With step() here, a frame that adds 2 and removes 3 would
        // count -1.
        const size_t n = Config::sharedConfig()->getGlobalLists().enemyBullets()->size();
        s2d::Director::getInstance()->step();
        created +=
            static_cast<int>(Config::sharedConfig()->getGlobalLists().enemyBullets()->size() - n);
        removeSpent();
    }
    EXPECT_GT(created, 0);
    EXPECT_TRUE(s2d::assertionMessages().empty());
}
