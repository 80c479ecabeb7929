#pragma once
// A battle on a made-up stage 1 for the button and tutorial tests: the wave file has only empty
// triggers (no enemies) and the stage script gives the time points the test asks for, so the
// trigger number is driven by the frame count alone. The built resources stand behind the
// temporary folder for everything else (plane, pictures, attribute table).
#include <sstream>
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Player.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Scene.h"
#include "test_config_fixture.h"

class ControlsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        s2d::FileUtils::instance().setSearchPaths({dir_, VELK_RESOURCES_DIR});
        s2d::setRandomSeed(11);
        store().setInt("passid", 1);
        store().setInt("playerid", 0);
        store().setInt("game_style", 0);
        // The tutorial is over unless a test says otherwise.
        store().setInt("step_teach", 4);
        store().setBool("have_teach", false);
        config()->initGameConfig();
    }
    void TearDown() override {
        config()->getGlobalLists().release();
        GameFixture::TearDown();
    }

    // The made-up stage: one trigger per time point (frames), none holding an enemy.
    void writeStage(const std::vector<int>& times) {
        std::ostringstream lua;
        lua << "function getTriggerPointCount() return " << times.size() << " end\n"
            << "function getBossTotal() return 1 end\n"
            << "function getPoints() return {";
        for (std::size_t i = 0; i < times.size(); ++i) lua << "time" << i << "=" << times[i] << ",";
        lua << "} end\n";
        writeResource("scripts/pass1.lua", lua.str());
        std::ostringstream xml;
        xml << "<Triggers>";
        for (std::size_t i = 0; i < times.size(); ++i)
            xml << "<Trigger" << i << " wave_enemy_count=\"0\" trigger_conditions=\"0\"/>";
        xml << "</Triggers>";
        writeResource("scripts/trigger1.d", xml.str());
    }

    // Builds the battle and runs until the plane has entered and fires.
    void startBattle(const std::vector<int>& times = std::vector<int>(12, 600)) {
        writeStage(times);
        scene_ = s2d::Scene::create();
        layer_ = GamePlayerLayer::create();
        ASSERT_NE(layer_, nullptr);
        scene_->addChild(layer_, 0, 100);
        s2d::Director::getInstance()->runWithScene(scene_);
        for (int i = 0; i < 120 && !layer_->getIsReadyPlayer(); ++i) steps(1);
        ASSERT_TRUE(layer_->getIsReadyPlayer());
        ASSERT_NE(plane(), nullptr);
    }

    static Config* config() { return Config::sharedConfig(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) s2d::Director::getInstance()->step();
    }
    // Steps until the wave scheduler's trigger number is `trigger` (at most `limit` frames).
    void runToTrigger(int trigger, int limit = 20000) {
        for (int i = 0; i < limit && layer_->getTriggerNum() < trigger; ++i) steps(1);
        ASSERT_EQ(layer_->getTriggerNum(), trigger);
    }
    // A finger put down and lifted at `at`, handled at the start of the next step.
    void tap(const s2d::Vec2& at) {
        s2d::Director* d = s2d::Director::getInstance();
        d->queueInput(s2d::InputKind::TouchBegan, 0, at);
        d->queueInput(s2d::InputKind::TouchEnded, 0, at);
        steps(1);
    }
    Player* plane() const { return layer_->getShip(); }
    s2d::Node* child(int tag) const { return layer_->getChildByTag(tag); }

    // A still enemy bullet at `at`, on the layer and in "enemy_bullet".
    Bullet* addEnemyBullet(const s2d::Vec2& at, float speed = 0) {
        BulletType type;
        type.bullet_speed = speed;
        type.bullet_attack = 10;
        type.bullet_block_w = 10;
        type.bullet_block_h = 10;
        Bullet* bullet = Bullet::create(0, 0, type, 270, at.x, at.y, s2d::Sprite::create());
        config()->getGlobalLists().enemyBullets()->pushBack(bullet);
        layer_->addChild(bullet, GamePlayerLayer::kZBullet, GamePlayerLayer::kTagEnemyBullet);
        return bullet;
    }
    int countChildren(int tag) const {
        int n = 0;
        for (s2d::Node* c : layer_->getChildren()) n += c->getTag() == tag ? 1 : 0;
        return n;
    }

    s2d::Scene* scene_ = nullptr;
    GamePlayerLayer* layer_ = nullptr;
};
