#pragma once
// Shared by the HUD, weapon-box and result-screen tests: a clean game fixture with a running
// 480 x 800 scene to hang a screen on, finger taps through the director's input queue, and a
// stand-in for the battle layer underneath (a layer at the battle's touch priority that
// counts the fingers it receives).
#include <string>

#include "engine/BasicLayer.h"
#include "engine/GameManager.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItem.h"
#include "scene2d/nodes/Scene.h"
#include "test_config_fixture.h"

namespace screentest {

// Where the battle's finger steering would be: priority 9, claims every finger.
class BattleStandIn : public BasicLayer {
public:
    S2D_CREATE_FUNC(BattleStandIn)
    bool init() override {
        if (!BasicLayer::init()) return false;
        setTouchPriority(9);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(s2d::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class ScreenFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        director()->setFrameSize(s2d::Size(480, 800));
        director()->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
        GameManager::sharedGameManager()->reset();
        for (const char* sound :
             {"music/bg_music.ogg", "music/button_effect.ogg", "music/effect_321.ogg"})
            writeResource(sound, "sound");
        scene = s2d::Scene::create();
        director()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene.reset();
        GameManager::sharedGameManager()->reset();
        GameFixture::TearDown();
    }

    static s2d::Director* director() { return s2d::Director::getInstance(); }
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i) director()->step();
    }
    // One finger down and up at `p`, one step each.
    static void tap(const s2d::Vec2& p) {
        director()->queueInput(s2d::InputKind::TouchBegan, 0, p);
        step();
        director()->queueInput(s2d::InputKind::TouchEnded, 0, p);
        step();
    }
    static void tap(float x, float y) { tap(s2d::Vec2(x, y)); }
    // Taps the middle of the item with `tag` in `menu` (wherever the menu placed it).
    static void tapItem(s2d::Menu* menu, int tag) {
        s2d::Node* item = menu ? menu->getChildByTag(tag) : nullptr;
        ASSERT_NE(item, nullptr) << "no item " << tag;
        s2d::Size size = item->getContentSize();
        tap(item->convertToWorldSpace(s2d::Vec2(size.width / 2, size.height / 2)));
    }
    // Adds the battle stand-in to the scene (under whatever is added later).
    BattleStandIn* addBattle() {
        BattleStandIn* battle = BattleStandIn::create();
        scene->addChild(battle);
        return battle;
    }
    static int currentScene() { return GameManager::sharedGameManager()->getCurrentScene(); }

    // The scene screens are added to; kept while a test switches scenes.
    s2d::RefPtr<s2d::Scene> scene;
};

}  // namespace screentest
