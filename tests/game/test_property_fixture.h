#pragma once
// Shared by the item, wingman and battle-control tests: the game fixture with the built
// resources behind the temporary folder, a running scene holding a plain layer (the stand-in
// battle layer), fresh shared unit lists and a fixed random seed.
#include "game/constants/Config.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Scene.h"
#include "test_config_fixture.h"

class UnitFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        s2d::FileUtils::instance().setSearchPaths({dir_, VELK_RESOURCES_DIR});
        s2d::setRandomSeed(7);
        config()->getGlobalLists().recreate();
        scene_ = s2d::Scene::create();
        layer_ = s2d::Layer::create();
        scene_->addChild(layer_);
        s2d::Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        config()->getGlobalLists().release();
        GameFixture::TearDown();
    }

    static Config* config() { return Config::sharedConfig(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) s2d::Director::getInstance()->step();
    }
    static s2d::Size win() { return s2d::Director::getInstance()->getWinSize(); }
    // A plain node standing for an enemy at `at`, listed in "enemy_items" and on the layer.
    s2d::Node* addEnemyAt(const s2d::Vec2& at) {
        s2d::Node* enemy = s2d::Node::create();
        enemy->setPosition(at);
        layer_->addChild(enemy, 10, 800);
        config()->getGlobalLists().enemyItems()->pushBack(enemy);
        return enemy;
    }

    s2d::Scene* scene_ = nullptr;
    s2d::Layer* layer_ = nullptr;
};
