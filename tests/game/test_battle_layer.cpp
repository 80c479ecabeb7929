// The battle layer itself: what set-up builds, the removal pass and its explosions, lives and
// replacement planes, finger steering with banking, pause and resume, the back key, the end of
// the stage.
#include <gtest/gtest.h>

#include "game/gameplay/GameBackground.h"
#include "game/gameplay/GamePlayUILayer.h"
#include "game/gameplay/PauseLayer.h"
#include "game/sprites/Effect.h"
#include "game/sprites/Property.h"
#include "platform/HostBridge.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "test_battle_fixture.h"

namespace {

// Base of the cases below. A class that needs other settings derives from it and overrides
// presetSettings(), which the fixture calls before it makes the layer, so each case starts with a
// layer already built from those values.
class BattleLayer : public BattleFixture {
protected:
    // Touches given to the dispatcher take effect within the call, so the steering cases compare
    // positions right after touchMoved() with no frame in between.
    s2d::TouchDispatcher* touches() { return s2d::Director::getInstance()->getTouchDispatcher(); }
    // Explosion sprites (the shared effect's, z 899) on the layer.
    int explosions() const {
        int n = 0;
        // Explosion sprites carry no tag of their own, so z order and the missing tag together
        // pick them out. Callers compare the count before and after an event.
        for (s2d::Node* child : layer->getChildren())
            if (child->getZOrder() == Effect::kExplosionZ && child->getTag() == s2d::kInvalidTag)
                ++n;
        return n;
    }
};

TEST_F(BattleLayer, SetUpBuildsTheFieldInItsPlaces) {
    // The battle presets write only "passid"; with the default of 0 here, a 9 shows that the stage
    // number was stored under "pass_index" too.
    EXPECT_EQ(store().getInt("pass_index", 0), 9);
    // -1 means the stage is not decided yet; further down 0 brings the success layer and 1 the
    // game-over layer.
    EXPECT_EQ(Config::sharedConfig()->getGameResult(), -1);
    EXPECT_EQ(layer->getGameState(), GamePlayerLayer::kStateRunning);
    // The fixture's addEnemy() and addBullet() push into these lists without a null check, so the
    // lists must exist as soon as the layer does.
    ASSERT_NE(lists().playBullets(), nullptr);
    ASSERT_NE(lists().enemyBullets(), nullptr);
    ASSERT_NE(lists().enemyItems(), nullptr);
    const struct {
        int tag, z;
    } children[] = {{GamePlayerLayer::kTagPlayer, 12},
                    {GamePlayerLayer::kTagHud, 5000},
                    {GamePlayerLayer::kTagSkillBtn, 5000},
                    {GamePlayerLayer::kTagSafeBtn, 5000}};
    for (const auto& c : children) {
        s2d::Node* child = layer->getChildByTag(c.tag);
        ASSERT_NE(child, nullptr) << c.tag;
        EXPECT_EQ(child->getZOrder(), c.z) << c.tag;
    }
    EXPECT_STREQ(layer->getChildByTag(GamePlayerLayer::kTagHud)->className(), "GamePlayUILayer");
    EXPECT_NE(layer->getBossBar().getUpper(), nullptr);
    // The boss bar is built with the layer but stays hidden, as no boss is on the field.
    EXPECT_FALSE(layer->getBossBar().getUpper()->isVisible());
    // Two slots of five kinds make ten drop keys. Only their presence in the store is checked, not
    // their values.
    for (int slot = 0; slot <= 1; ++slot)
        for (int kind = 0; kind <= 4; ++kind)
            EXPECT_TRUE(store().has(Property::dropKey(slot, kind)));
    // The plane enters from below: up by 400 in 0.2 s, then 0.5 s before it is ready.
    Player* p = plane();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(layer->getIsReadyPlayer());
    // 0.25 s is 15 frames, past the 0.2 s climb but short of the 0.7 s at which the plane is
    // ready; the next 0.5 s brings the total to 0.75 s.
    seconds(0.25f);
    EXPECT_FLOAT_EQ(p->getPositionY(), p->getAppearPoint().y + 400);
    EXPECT_FALSE(layer->getIsReadyPlayer());
    seconds(0.5f);
    EXPECT_TRUE(layer->getIsReadyPlayer());
    EXPECT_TRUE(p->getIsShoot());
}

TEST_F(BattleLayer, BattleMusicOnEnterPausedOnExit) {
    const std::string music = nullAudio().musicPath();
    // The expected ending has 18 characters. On a shorter path size() - 18 would wrap round and
    // substr() would throw, so the length is asserted first.
    ASSERT_GE(music.size(), 18u);
    EXPECT_EQ(music.substr(music.size() - 18), "music/bg_music.ogg");
    EXPECT_TRUE(nullAudio().musicLoops());
    EXPECT_FALSE(nullAudio().isMusicPaused());
    // The fixture's scene and layer are plain pointers that keep nothing alive, so nothing after
    // the swap may use them.
    s2d::Director::getInstance()->replaceScene(s2d::Scene::create());
    step(2);
    EXPECT_TRUE(nullAudio().isMusicPaused());
}

TEST_F(BattleLayer, StageStartNoticeShowsAndGoes) {
    // The notice has no tag, so it is looked up as the first untagged child at the top z order.
    // The search runs anew on each call because the node comes and goes.
    auto notice = [this]() -> s2d::Node* {
        for (s2d::Node* child : layer->getChildren())
            if (child->getZOrder() == GamePlayerLayer::kZTop && child->getTag() == s2d::kInvalidTag)
                return child;
        return nullptr;
    };
    EXPECT_EQ(notice(), nullptr);
    // The notice must appear within the first 0.55 s and be gone 1.1 s later, about 1.65 s into
    // the stage. Its x of 240 is the middle of the 480 wide field.
    seconds(0.55f);
    s2d::Node* shown = notice();
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->getPositionX(), 240, 0.01f);
    EXPECT_GT(shown->getPositionY(), 400);
    seconds(1.1f);
    EXPECT_EQ(notice(), nullptr);
}

class BattleNoLife : public BattleLayer {
protected:
    void presetSettings() override {
        BattleLayer::presetSettings();
        // Written after the base presets so that the other battle settings stay as they are and
        // only the life count differs.
        store().setInt("life_count", 0);
    }
};

TEST_F(BattleNoLife, AStageNeverStartsWithoutALife) {
    // The stored 0 reads as 1 once the layer is up, and a plane is on the field to go with it.
    EXPECT_EQ(Config::sharedConfig()->getLifeCount(), 1);
    EXPECT_NE(plane(), nullptr);
}

TEST_F(BattleLayer, RemovalPassExplodesOnScreenOnly) {
    readyPlane();
    const struct {
        s2d::Vec2 at;
        bool shown;
    } places[] = {{{100, 600}, true}, {{100, -20}, false}, {{-20, 400}, false}};
    // Position decides, not overlap: at (100, -20) the enemy's 40 x 40 box spans y from -20 to 20
    // and still reaches into the window, yet nothing is shown.
    for (const auto& place : places) {
        const int hits = countTag(GamePlayerLayer::kTagBulletHitA);
        const int booms = explosions();
        // The RefPtrs keep both units alive after the layer and the lists let go of them, so the
        // checks below can still use the pointers.
        s2d::RefPtr<Bullet> bullet = addBullet(place.at, 1, true);
        s2d::RefPtr<Enemy> enemy = addEnemy(place.at, 10);
        // One point spends the bullet's single hit point, while setDisappear() retires the enemy
        // whatever hit points it has left. Both then leave in the same removal pass.
        bullet->hurt(1);
        enemy->setDisappear();
        step(2);
        EXPECT_FALSE(onLayer(bullet.get()));
        EXPECT_FALSE(onLayer(enemy.get()));
        EXPECT_FALSE(lists().enemyBullets()->contains(bullet.get()));
        EXPECT_FALSE(lists().enemyItems()->contains(enemy.get()));
        EXPECT_EQ(countTag(GamePlayerLayer::kTagBulletHitA) - hits, place.shown ? 1 : 0);
        EXPECT_EQ(explosions() - booms, place.shown ? 1 : 0) << place.at.x << ", " << place.at.y;
        // The two hit particles go within half a second.
        seconds(0.6f);
        // The count must return to zero, not just to its earlier value, so the next place starts
        // with a field free of particles.
        EXPECT_EQ(countTag(GamePlayerLayer::kTagBulletHitA), 0);
        EXPECT_EQ(countTag(GamePlayerLayer::kTagBulletHitB), 0);
    }
}

TEST_F(BattleLayer, ABossExplodesNineTimes) {
    readyPlane();
    const int booms = explosions();
    s2d::RefPtr<Enemy> boss = addEnemy({240, 600}, 10, 100, 100, true);
    boss->setDisappear();
    // A single frame is enough: the nine sprites are added together in the pass that removes the
    // boss, not one after another.
    step(1);
    EXPECT_EQ(explosions() - booms, 9);
}

class BattleTwoLives : public BattleLayer {
protected:
    void presetSettings() override {
        BattleLayer::presetSettings();
        store().setInt("life_count", 2);
    }
};

TEST_F(BattleTwoLives, ALostPlaneIsReplacedFromBelow) {
    readyPlane();
    Player* lost = plane();
    // The safe state would absorb the hit, and the presets leave no shield charge, so after this a
    // hurt of just 1 is fatal.
    lost->setSafeState(false);
    lost->hurt(1);
    ASSERT_FALSE(lost->isActive());
    // The removal pass takes the plane off, clears the layer's ship and uses up one life, 2 to 1.
    // The old pointer must not be used from here on.
    step(1);
    EXPECT_EQ(plane(), nullptr);
    EXPECT_EQ(Config::sharedConfig()->getLifeCount(), 1);
    // 0.2 s later a new plane enters; it fires only after its entry (0.8 s + 0.5 s).
    seconds(0.25f);
    Player* next = plane();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(countTag(GamePlayerLayer::kTagPlayer), 1) << "one plane however many requests";
    EXPECT_LT(next->getPositionY(), 150);
    EXPECT_FALSE(layer->getIsReadyPlayer());
    EXPECT_FALSE(next->getIsShoot());
    // The new plane appears 0.2 s after the loss and needs 1.3 s more, so it is ready at 1.5 s.
    // This wait ends at 1.35 s, still too early, and the next one at 1.55 s.
    seconds(1.1f);
    EXPECT_FALSE(layer->getIsReadyPlayer());
    seconds(0.2f);
    EXPECT_TRUE(layer->getIsReadyPlayer());
    EXPECT_TRUE(next->getIsShoot());
    EXPECT_FLOAT_EQ(next->getPositionY(), next->getAppearPoint().y + 400);
    // Losing a plane with a life left does not decide the stage: the result stays -1 and no result
    // layer appears.
    EXPECT_EQ(Config::sharedConfig()->getGameResult(), -1);
    EXPECT_EQ(layer->getChildByTag(GamePlayerLayer::kTagResult), nullptr);
}

TEST_F(BattleLayer, SteeringMovesBanksAndRejectsMovesOutOfTheWindow) {
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);
    touches()->touchBegan(0, {300, 300});
    // The plane moves by the finger's displacement, not to the finger: (300, 300) to (280, 320) is
    // (-20, +20), which takes it from (240, 150) to (220, 170).
    touches()->touchMoved(0, {280, 320});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(220, 170));
    EXPECT_EQ(p->getAniState(), 4) << "banks left";
    // The bank follows the direction of the latest move alone. The finger is still left of where
    // it went down, but it has just gone 10 to the right.
    touches()->touchMoved(0, {290, 320});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(230, 170));
    EXPECT_EQ(p->getAniState(), 5) << "banks right";
    // A move that would leave the window is not applied at all (not clamped) ...
    touches()->touchMoved(0, {290, 0});
    // The finger dropped 320 points, which would have put the plane at y -150.
    EXPECT_EQ(p->getPosition(), s2d::Vec2(230, 170));
    // ... and the next move measures from where the finger was.
    touches()->touchMoved(0, {290, 10});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(230, 180));
    touches()->touchEnded(0, {290, 10});
    EXPECT_EQ(p->getAniState(), 1) << "levels out when the finger lifts";
    EXPECT_EQ(layer->getBackground().getShiftX(), 0);
}

// Each finger measures its moves from its own last location: a tap on a button (a second
// finger, or the keyboard's) while another finger steers does not throw the plane across.
TEST_F(BattleLayer, ATapWhileAnotherFingerSteersMovesNothing) {
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);
    touches()->touchBegan(0, {300, 300});
    touches()->touchMoved(0, {310, 300});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(250, 150));
    // Were the tap at (240, 700) taken as the start of finger 0's next move, that move would come
    // out as (80, -395) instead of (10, 5).
    touches()->touchBegan(1, {240, 700});
    touches()->touchEnded(1, {240, 700});
    touches()->touchMoved(0, {320, 305});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(260, 155));
    // A second finger that moves steers by its own moves.
    touches()->touchBegan(1, {100, 500});
    touches()->touchMoved(1, {90, 500});
    // Each finger adds its own step: finger 1 goes 10 left, 260 to 250, then finger 0 goes 10
    // right, back to 260.
    EXPECT_EQ(p->getPosition(), s2d::Vec2(250, 155));
    touches()->touchMoved(0, {330, 305});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(260, 155));
    touches()->touchEnded(1, {90, 500});
    touches()->touchEnded(0, {330, 305});
}

TEST_F(BattleLayer, NoSteeringWhileThePauseMenuIsOpenOrSteeringIsOff) {
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);
    s2d::Node* hud = layer->getChildByTag(GamePlayerLayer::kTagHud);
    // A bare node under the pause menu's tag is enough to stop steering: the layer looks for the
    // tag in the HUD, and neither a real menu nor pauseGame() is involved.
    s2d::Node* menu = s2d::Node::create();
    touches()->touchBegan(0, {300, 300});
    hud->addChild(menu, 5000, GamePlayerLayer::kTagHudPause);
    touches()->touchMoved(0, {320, 300});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(240, 150));
    EXPECT_EQ(layer->getLastTouch(), s2d::Vec2(300, 300)) << "the last location stays";
    hud->removeChild(menu);
    // The move to 320 was dropped without being remembered, so this one counts 30 from x 300, not
    // 10 from 320, and takes the plane from 240 to 270.
    touches()->touchMoved(0, {330, 300});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(270, 150)) << "measured from the last processed one";
    store().setBool("touch_on", false);
    touches()->touchMoved(0, {340, 300});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(270, 150));
    // Steering is switched back on in the settings first, so that the next refusal can only come
    // from the layer's own move flag.
    store().setBool("touch_on", true);
    layer->setIsMovePlayer(false);
    touches()->touchMoved(0, {350, 300});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(270, 150));
    touches()->touchEnded(0, {350, 300});
}

// Fingers the battle claimed before the pause reach nothing in it while the pause menu or the
// count-down is up: no steering, no special attack on a release over its button. Once the
// count-down is over, a finger still held steers again from the last location processed.
TEST_F(BattleLayer, AFingerHeldAcrossThePauseReachesNothingUntilTheCountDownEnds) {
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);
    auto* hud = dynamic_cast<GamePlayUILayer*>(layer->getChildByTag(GamePlayerLayer::kTagHud));
    ASSERT_NE(hud, nullptr);
    touches()->touchBegan(1, {50, 50});    // on the special-attack button
    touches()->touchBegan(0, {300, 300});  // steering (the battle steers by the last finger down)
    // Calls the pause button's handler directly, with no sender. Both fingers are already claimed
    // by the battle, which is the situation under test.
    hud->pause_logic(nullptr);
    ASSERT_NE(hud->getChildByTag(GamePlayerLayer::kTagHudPause), nullptr);
    EXPECT_TRUE(layer->isFrozen());

    touches()->touchMoved(0, {320, 300});
    touches()->touchEnded(1, {50, 50});
    // Two frames pass before the check, so an attack that started only on a later frame would be
    // seen as well.
    step(2);
    EXPECT_EQ(p->getPosition(), s2d::Vec2(240, 150));
    EXPECT_EQ(layer->getBishaRunning(), 0) << "the attack was launched under the pause menu";
    EXPECT_EQ(layer->getChildByTag(GamePlayerLayer::kTagBiShaFirst), nullptr);

    // Continue: the count-down runs, and the held finger still steers nothing.
    auto* menu = dynamic_cast<PauseLayer*>(hud->getChildByTag(GamePlayerLayer::kTagHudPause));
    ASSERT_NE(menu, nullptr);
    // Continue removes the menu within a frame, so the menu pointer is not used after this. The
    // layer stays frozen on account of the count-down alone.
    menu->play_logic(nullptr);
    step(1);
    EXPECT_EQ(hud->getChildByTag(GamePlayerLayer::kTagHudPause), nullptr);
    touches()->touchMoved(0, {360, 320});
    step(60);
    touches()->touchMoved(0, {330, 300});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(240, 150)) << "steered during the count-down";
    EXPECT_TRUE(layer->isFrozen());
    EXPECT_EQ(layer->getLastTouch(), s2d::Vec2(300, 300));

    // With the 1 + 60 frames already run, these 126 make 187 frames, about 3.1 s and just past the
    // 3 s count-down.
    seconds(2.1f);
    ASSERT_FALSE(layer->isFrozen()) << "the count-down ends 3 s after continue";
    EXPECT_EQ(p->getAniState(), 1) << "the finger lifted in the pause levels the plane out";
    // Measured from (300, 300), the last location processed, this is (+40, +10): (240, 150)
    // becomes (280, 160). The moves to 320, 360 and 330 in between left no trace.
    touches()->touchMoved(0, {340, 310});
    EXPECT_EQ(p->getPosition(), s2d::Vec2(280, 160)) << "measured from the last processed one";
    touches()->touchEnded(0, {340, 310});
}

TEST_F(BattleLayer, PauseFreezesTheFieldAndResumeLetsItGo) {
    readyPlane();
    s2d::RefPtr<Enemy> enemy = addEnemy({100, 600}, 100);
    step(1);
    const int seconds0 = layer->getElapsedSeconds();
    // Called without any menu, to test the freeze itself: it must reach the layer and also each
    // unit, as these run their own schedulers and actions.
    layer->pauseGame();
    seconds(2.0f);
    EXPECT_EQ(layer->getElapsedSeconds(), seconds0);
    EXPECT_TRUE(layer->isSchedulerAndActionsPaused()) << "the frame, the clocks, the scroll";
    EXPECT_TRUE(enemy->isSchedulerAndActionsPaused());
    EXPECT_TRUE(plane()->isSchedulerAndActionsPaused());
    layer->resumeGame();
    EXPECT_TRUE(layer->getCanSteer());
    seconds(2.0f);
    // At least one whole second must be counted in the 2 s after the resume; the exact number is
    // left open.
    EXPECT_GE(layer->getElapsedSeconds(), seconds0 + 1);
    EXPECT_FALSE(enemy->isSchedulerAndActionsPaused());
}

TEST_F(BattleLayer, BackKeyAndLostFocusOpenThePauseMenuOnlyWhileTheStageRuns) {
    s2d::Node* hud = layer->getChildByTag(GamePlayerLayer::kTagHud);
    ASSERT_NE(hud, nullptr);
    // Looks the menu up each time, since the case has it created, removed and then refused.
    auto pauseMenu = [&] { return hud->getChildByTag(GamePlayerLayer::kTagHudPause); };
    readyPlane();
    step(1);
    EXPECT_FALSE(layer->isHeldByMenu());
    layer->keyBackClicked();
    ASSERT_NE(pauseMenu(), nullptr) << "the back key opens the pause menu";
    EXPECT_TRUE(layer->isHeldByMenu());
    EXPECT_TRUE(layer->isSchedulerAndActionsPaused());
    EXPECT_FALSE(s2d::Director::getInstance()->isPaused()) << "the menu itself runs";
    EXPECT_FALSE(layer->openPauseMenu()) << "once";
    // The open menu is taken away first, so that the refusal below comes from the decided result
    // and not from a menu already being there.
    pauseMenu()->removeFromParent();

    Config::sharedConfig()->updateGameResult(1);  // the stage is decided
    EXPECT_FALSE(layer->openPauseMenu());
    EXPECT_EQ(pauseMenu(), nullptr) << "no pause menu over a result";
    Config::sharedConfig()->updateGameResult(-1);
}

TEST_F(BattleLayer, GameOverShowsTheResultUnlocksAndClosesThePauseMenu) {
    const struct {
        int result;
        const char* layerClass;
        bool unlocked;
    } cases[] = {{0, "GameSuccessLayer", true}, {1, "GameOverLayer", false}};
    for (const auto& c : cases) {
        // Cleared for each case; otherwise the unlock from the won stage would still be stored
        // when the lost one is checked.
        store().setBool("open_pass_9", false);
        s2d::Node* hud = layer->getChildByTag(GamePlayerLayer::kTagHud);
        // A plain node under the pause tag plays the open menu, which gameOver() has to remove
        // before the result is shown.
        hud->addChild(s2d::Node::create(), 5000, GamePlayerLayer::kTagHudPause);
        Config::sharedConfig()->updateGameResult(c.result);
        layer->gameOver();
        s2d::Node* shown = layer->getChildByTag(GamePlayerLayer::kTagResult);
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->className(), c.layerClass);
        EXPECT_EQ(shown->getZOrder(), 5000);
        EXPECT_EQ(store().getBool("open_pass_9", false), c.unlocked);
        EXPECT_EQ(hud->getChildByTag(GamePlayerLayer::kTagHudPause), nullptr);
        auto* menu = dynamic_cast<s2d::Menu*>(hud->getChildByTag(GamePlayerLayer::kTagHudMenu));
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->isEnabled());
        // A second end of the stage does not stack a second result layer.
        layer->gameOver();
        EXPECT_EQ(countTag(GamePlayerLayer::kTagResult), 1);
        // Without this the second case would find the first case's result layer under the same tag
        // and check the wrong class.
        layer->removeChild(shown);
    }
}

TEST_F(BattleLayer, FlyOffEndsSteering) {
    readyPlane();
    Player* p = plane();
    const float y = p->getPositionY();
    // Despite its name this sends the plane up by 900, more than the window's height of 800.
    // Steering, touch and fire stop within the call, before any frame runs.
    layer->moveToScreen();
    EXPECT_FALSE(layer->getCanSteer());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(p->getIsShoot());
    seconds(1.1f);
    EXPECT_FLOAT_EQ(p->getPositionY(), y + 900);
}

class BattleStageOne : public BattleLayer {
protected:
    void presetSettings() override {
        BattleLayer::presetSettings();
        // Replaces the fixture's stage 9 with stage 1, whose scrolling map the case below
        // measures.
        store().setInt("passid", 1);
    }
};

TEST_F(BattleStageOne, TheMapScrollsEachFrameAndShiftsAgainstThePlane) {
    // Held as a reference, so each read after a step sees the map's current state.
    const GameBackground& bg = layer->getBackground();
    ASSERT_NE(bg.getLower(), nullptr);
    EXPECT_EQ(bg.getLower()->getZOrder(), GamePlayerLayer::kZBackground);
    const float y = bg.getScrollY();
    // Ten frames at 5 points each take the scroll down by 50.
    step(10);
    EXPECT_FLOAT_EQ(bg.getScrollY(), y - 50) << "5 points a frame";
    readyPlane();
    plane()->setPosition(100, 150);
    // The shift is worked out in the frame, not in setPosition(). With the plane at x 100, left of
    // the middle at 240, the map stands at 260, to the right of it.
    step(1);
    EXPECT_EQ(bg.getX(), 260);
    EXPECT_FLOAT_EQ(bg.getLower()->getPositionX(), 260);
    touches()->touchBegan(0, {100, 300});
    touches()->touchEnded(0, {100, 300});
    EXPECT_EQ(bg.getShiftX(), 0) << "the finger lifted";
    // Paused, the map stands still.
    layer->pauseGame();
    // Read after the pause, so the ten frames that follow would show as a drop of 50 if the map
    // still ran.
    const float paused = bg.getScrollY();
    step(10);
    EXPECT_FLOAT_EQ(bg.getScrollY(), paused);
    layer->resumeGame();
}

}  // namespace
