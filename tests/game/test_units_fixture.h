#pragma once
// Shared by the unit tests (bullets, lasers, effects): the generated content as the resource
// root, a null backend, a running scene with a battle-like layer, fresh shared unit lists and
// captured logs; and a stand-in enemy with a plain collision box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/sprites/UnitSprite.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Ref.h"
#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Director.h"

// An enemy as the units see it: a position, a box above it (like Enemy's) and an active flag.
class StandInEnemy : public UnitSprite {
public:
    static StandInEnemy* create(float x, float y, int blockW = 40, int blockH = 40) {
        StandInEnemy* e = s2d::createAutoreleased<StandInEnemy>();
        e->setPosition(x, y);
        e->blockW = blockW;
        e->blockH = blockH;
        return e;
    }
    const char* className() const override { return "Enemy"; }
    void destroy() override { removeFromParent(); }
    void hurt(int) override {}
    s2d::Rect collideRect() const override {
        return s2d::Rect(getPositionX() - static_cast<float>(blockW / 2), getPositionY(),
                         static_cast<float>(blockW), static_cast<float>(blockH));
    }
    bool isActive() const override { return active; }

    bool active = true;
    int blockW = 40, blockH = 40;
};

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::installBackend(s2d::makeNullBackend());
        savedPaths_ = s2d::FileUtils::instance().searchPaths();
        s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
        director()->reset();
        s2d::clearAssertionMessages();
        scene_ = s2d::Scene::create();
        director()->runWithScene(scene_);
        layer_ = s2d::Layer::create();
        scene_->addChild(layer_);
        lists().recreate();
    }
    void TearDown() override {
        director()->reset();
        lists().release();
        s2d::AutoreleasePool::instance().drain();
        s2d::clearAssertionMessages();
        s2d::FileUtils::instance().setSearchPaths(savedPaths_);
    }

    static s2d::Director* director() { return s2d::Director::getInstance(); }
    static GlobalLists& lists() { return Config::sharedConfig()->getGlobalLists(); }
    // Logic steps of 1/60 s: updates, scheduled calls, actions, the autorelease pool.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) director()->step();
    }
    // An enemy on the layer, placed first in "enemy_items" unless `listed` is false.
    StandInEnemy* addEnemy(float x, float y, bool listed = true) {
        StandInEnemy* e = StandInEnemy::create(x, y);
        layer_->addChild(e, 10, 800);
        if (listed) lists().enemyItems()->pushBack(e);
        return e;
    }
    bool asserted(const std::string& fragment) const {
        for (const std::string& m : s2d::assertionMessages())
            if (m.find(fragment) != std::string::npos) return true;
        return false;
    }

    s2d::Scene* scene_ = nullptr;
    s2d::Layer* layer_ = nullptr;  // the battle layer: units live here
    std::vector<std::string> savedPaths_;
    s2d::LogCapture quiet_;
};
