#pragma once
// A running battle layer for the battle tests: the shipped resources (plane scripts, bullet
// files, pictures, decoded for real) behind a fresh settings file, an empty stage (stage 9 has no
// script, so no wave is ever released), the lessons done, and helpers that put enemies and bullets
// on the field exactly where a case wants them.
#include <gtest/gtest.h>

#include <string>

#include "game/constants/Config.h"
#include "game/gameplay/EnemyParams.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/gameplay/GameScene.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Enemy.h"
#include "game/sprites/Player.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/sdl/SdlImageCodec.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"
#include "test_config_fixture.h"

class BattleFixture : public GameFixture {
protected:
    // Settings written before the layer is made; override to change them.
    virtual void presetSettings() {
        store().setInt("passid", 9);
        store().setInt("playerid", 0);
        store().setInt("game_style", 0);
        store().setInt("step_teach", 4);
        store().setBool("have_teach", false);
        store().setInt("safe_count", 0);
    }

    void SetUp() override {
        GameFixture::SetUp();
        // Real pictures, so that sprite sheets (and the explosion's frames) load.
        s2d::backend().images = std::make_unique<s2d::sdl::SdlImageCodec>();
        s2d::FileUtils::instance().setSearchPaths({dir_, VELK_RESOURCES_DIR});
        presetSettings();
        store().flush();
        scene = s2d::Scene::create();
        layer = GamePlayerLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer, GameScene::kLayerZ, GameScene::kLayerTag);
        s2d::Director::getInstance()->runWithScene(scene);
        step();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) s2d::Director::getInstance()->step();
    }
    void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }

    GlobalLists& lists() { return Config::sharedConfig()->getGlobalLists(); }
    Player* plane() { return layer->getShip(); }

    // The plane's entry is over and it can be hurt (2 s after it was made); its own bullets
    // are taken off the field and it holds fire, so that only a case's units meet.
    void readyPlane() {
        seconds(2.1f);
        ASSERT_NE(plane(), nullptr);
        ASSERT_TRUE(plane()->getCanBeHurt());
        quietField();
    }
    // Takes every player bullet off and keeps the plane from firing until the next frame.
    void quietField() {
        if (plane()) plane()->setShoot(false);
        s2d::RefVector<s2d::Node> bullets = *lists().playBullets();
        for (s2d::Node* b : bullets) static_cast<Bullet*>(b)->destroy();
    }

    // An ordinary enemy with `hp` at `at`, placed as the enemy manager places one.
    Enemy* addEnemy(const s2d::Vec2& at, int hp, int w = 40, int h = 40, bool boss = false) {
        EnemyParams_1 record;
        record.enemy_hp = hp;
        record.enemy_block_w = w;
        record.enemy_block_h = h;
        record.enemy_kind = boss ? 1 : 0;
        record.enemy_score_value = 50;
        record.enemy_type = boss ? 7 : 3;
        record.property_id_0 = -1;
        record.property_id_1 = -1;
        for (int& kind : record.enemy_bullet_type) kind = -1;
        Enemy* enemy = Enemy::create(nullptr, record, std::string());
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return nullptr;
        enemy->setPosition(at);
        enemy->setVisible(true);
        layer->addChild(enemy, GamePlayerLayer::kZEnemy, GamePlayerLayer::kTagEnemy);
        lists().enemyItems()->pushBack(enemy);
        return enemy;
    }

    // A bullet standing still at `at` with a box of w x h above it; `enemy` picks the list.
    Bullet* addBullet(const s2d::Vec2& at, int power, bool enemy, int w = 10, int h = 10) {
        BulletType type;
        type.bullet_attack = power;
        type.bullet_block_w = w;
        type.bullet_block_h = h;
        type.bullet_speed = 0;
        Bullet* bullet = Bullet::create(0, 0, type, 90, at.x, at.y, s2d::Sprite::create());
        EXPECT_NE(bullet, nullptr);
        if (!bullet) return nullptr;
        layer->addChild(
            bullet, GamePlayerLayer::kZBullet,
            enemy ? GamePlayerLayer::kTagEnemyBullet : GamePlayerLayer::kTagPlayerBullet);
        (enemy ? lists().enemyBullets() : lists().playBullets())->pushBack(bullet);
        return bullet;
    }

    int countTag(int tag) const {
        int n = 0;
        for (s2d::Node* child : layer->getChildren())
            if (child->getTag() == tag) ++n;
        return n;
    }
    bool onLayer(s2d::Node* node) const { return node && node->getParent() == layer; }

    s2d::Scene* scene = nullptr;
    GamePlayerLayer* layer = nullptr;
};
