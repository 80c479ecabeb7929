#pragma once
// Shared set-up of the plane tests: the game fixture with the built content behind the
// temporary folder (so the plane animations, lasers, wingmen and sheets are the real ones),
// a 480 x 800 window, fresh unit lists and the real upgrade table. Scripts written with
// writeResource() override the built ones. makePlane() builds a plane on a stage node that
// is not running (nothing moves unless the test steps it); runningPlane() puts it in a
// running scene driven by step().
#include <string>
#include <vector>

#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Player.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "test_config_fixture.h"

class PlayerFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        s2d::FileUtils::instance().setSearchPaths({dir_, VELK_RESOURCES_DIR});
        director()->setFrameSize(s2d::Size(480, 800));
        director()->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
        GameManager::sharedGameManager()->reset();
        config()->getGlobalLists().recreate();
        config()->initUpgradeParams();
        // The bullet pictures the fixture bullet files name, whatever the sheets hold.
        for (const char* name :
             {"bullet001.png", "bullet002.png", "bullet003.png", "bullet004.png", "bullet005.png",
              "bullet006.png", "bullet007.png", "bullet008.png", "bullet100.png"})
            if (!s2d::SpriteFrameCache::instance().hasSpriteFrame(name))
                s2d::SpriteFrameCache::instance().addSpriteFrame(
                    s2d::SpriteFrame::create(s2d::Texture2D::placeholder(), s2d::Rect(0, 0, 8, 8)),
                    name);
        stage_ = s2d::Node::create();
    }
    void TearDown() override {
        stage_.reset();
        scene_.reset();
        config()->getGlobalLists().release();
        GameManager::sharedGameManager()->reset();
        GameFixture::TearDown();
    }

    static Config* config() { return Config::sharedConfig(); }
    static s2d::Director* director() { return s2d::Director::getInstance(); }

    // A bullet file for `plane` whose record i fires "bullet00<i+1>.png" with attack
    // 10 (i + 1) and the given delay (frames; 0 fires every frame). Records listed in
    // `missing` are left out.
    void writeBulletFile(int plane, const std::vector<int>& delays,
                         const std::vector<int>& missing = {}) {
        std::string xml = "<Bullets>\n";
        for (int i = 0; i < 8; ++i) {
            bool skip = false;
            for (int m : missing) skip = skip || m == i;
            if (skip) continue;
            int delay = i < static_cast<int>(delays.size()) ? delays[static_cast<size_t>(i)] : 0;
            xml += "<bullet_id_" + std::to_string(i) + " bullet_id=\"" + std::to_string(i) +
                   "\" bullet_ani=\"bullet00" + std::to_string(i + 1) +
                   ".png\" bullet_speed=\"10\" bullet_attack=\"" + std::to_string(10 * (i + 1)) +
                   "\" bullet_delay=\"" + std::to_string(delay) +
                   "\" bullet_block_w=\"10\" bullet_block_h=\"20\" />\n";
        }
        xml += "</Bullets>\n";
        writeResource("scripts/player_bs_" + std::to_string(plane) + ".d", xml);
    }

    // The plane of `type` on the stage node at `at` (not running).
    Player* makePlane(int type, s2d::Vec2 at = s2d::Vec2(240, 300)) {
        Player* p = Player::create(type);
        if (!p) return nullptr;
        stage_->addChild(p, p->getZoder(), Player::kTag);
        p->setPosition(at);
        return p;
    }

    // The plane of `type` on a running scene (made by the first call); step() drives it.
    Player* runningPlane(int type, s2d::Vec2 at = s2d::Vec2(240, 300)) {
        if (!scene_) {
            scene_ = s2d::Scene::create();
            director()->runWithScene(scene_.get());
        }
        Player* p = Player::create(type);
        if (!p) return nullptr;
        scene_->addChild(p, p->getZoder(), Player::kTag);
        p->setPosition(at);
        return p;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->step();
    }
    void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The bullets on `parent` (tag 701) in creation order.
    static std::vector<Bullet*> bulletsOn(s2d::Node* parent) {
        std::vector<Bullet*> out;
        for (s2d::Node* n : parent->getChildren())
            if (n->getTag() == Player::kBulletTag)
                if (Bullet* b = dynamic_cast<Bullet*>(n)) out.push_back(b);
        return out;
    }
    // Removes every bullet from `parent` and the shared list.
    static void clearBullets(s2d::Node* parent) {
        for (Bullet* b : bulletsOn(parent)) b->destroy();
    }

    s2d::RefPtr<s2d::Node> stage_;
    s2d::RefPtr<s2d::Scene> scene_;
};
