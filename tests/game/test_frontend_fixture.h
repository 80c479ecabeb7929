#pragma once
// The real game in-process for the front-end screens: the built resources, a fresh settings file,
// the headless driver for touches, keys and the host's answers, and helpers to reach a screen
// and find its nodes. The null audio device tells what plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameManager.h"
#include "game/constants/Language.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/TransitionFade.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

class FrontendFixture : public ::testing::Test {
protected:
    // Launches the game; `resources` empty: the built resources.
    void launch(const std::string& resources = "") {
        headless::HeadlessOptions o;
        o.resources = resources.empty() ? std::string(VELK_RESOURCES_DIR) : resources;
        o.settings = dir.file("settings.xml");
        game = std::make_unique<headless::HeadlessGame>(o);
        ASSERT_TRUE(game->launched());
    }
    void TearDown() override {
        game.reset();
        GameManager::sharedGameManager()->reset();
        Language::instance().reset();  // a test that failed in English leaves none behind
    }

    void feed(const std::string& line) { driver.feed(line); }
    void frames(int n) { feed("frames " + std::to_string(n)); }
    void tap(float x, float y) {
        feed("touch down " + std::to_string(x) + " " + std::to_string(y));
        feed("touch up " + std::to_string(x) + " " + std::to_string(y));
        frames(1);
    }
    void drag(float x0, float y0, float x1, float y1) {
        feed("touch down " + std::to_string(x0) + " " + std::to_string(y0));
        feed("touch move " + std::to_string(x1) + " " + std::to_string(y1));
        feed("touch up " + std::to_string(x1) + " " + std::to_string(y1));
        frames(1);
    }

    int currentScene() { return GameManager::sharedGameManager()->getCurrentScene(); }
    // The running scene, or the scene coming in while a fade runs.
    s2d::Scene* shownScene() {
        s2d::Scene* s = s2d::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<s2d::TransitionFade*>(s)) return fade->getInScene();
        return s;
    }
    // The shown scene's first child as a T (null when it is another class).
    template <class T>
    T* layer() {
        s2d::Scene* s = shownScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren()[0]);
    }
    // Requests `id` and runs until the switch and any fade are over.
    void goTo(int id) {
        GameManager::sharedGameManager()->runSceneWithID(id);
        settle();
    }
    // Runs steps until no fade is running and the screen has finished entering its loops.
    void settle() {
        frames(1);
        for (int i = 0; i < 60 && dynamic_cast<s2d::TransitionFade*>(
                                      s2d::Director::getInstance()->getRunningScene());
             ++i)
            frames(1);
    }
    // Runs the start-up loading screen to the main menu.
    void launchToMainMenu() {
        launch();
        for (int i = 0; i < 200 && currentScene() != SCENE_MAIN_MENU; ++i) frames(1);
        ASSERT_EQ(currentScene(), SCENE_MAIN_MENU);
        settle();
    }

    s2d::Settings& store() { return s2d::Settings::instance(); }
    s2d::NullAudio& audio() { return static_cast<s2d::NullAudio&>(*s2d::backend().audio); }
    // The centre of `node` in the window.
    static s2d::Vec2 centreOf(const s2d::Node* node) {
        const s2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(s2d::Vec2(size.width / 2, size.height / 2));
    }

    // The first node tagged `tag` under `root`, depth first (null when none).
    static s2d::Node* findByTag(s2d::Node* root, int tag) {
        if (!root) return nullptr;
        for (s2d::Node* child : root->getChildren()) {
            if (child->getTag() == tag) return child;
            if (s2d::Node* found = findByTag(child, tag)) return found;
        }
        return nullptr;
    }
    void tapNode(const s2d::Node* node) {
        ASSERT_NE(node, nullptr);
        const s2d::Vec2 c = centreOf(node);
        tap(c.x, c.y);
    }

    testsupport::TempDir dir;
    s2d::LogCapture quiet;
    headless::Driver driver;
    std::unique_ptr<headless::HeadlessGame> game;
};
