// The result screens: the victory form's rating (boundaries, best kept) and crystal bonus, its
// first-victory tutorial, the failure form, and the stage-clear banner's touch versus timer.
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/constants/GamePaths.h"
#include "game/screens/GameOverLayer.h"
#include "game/screens/GameOverScene.h"
#include "game/screens/GameSuccessLayer.h"
#include "game/screens/PassScene.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/Sprite.h"
#include "test_screen_fixture.h"

namespace {

using screentest::BattleStandIn;
using screentest::ScreenFixture;

class ResultTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        config()->updateGameResult(-1);
    }
    void TearDown() override {
        // The result sits in the shared config, so it is cleared on the way out as well as on the
        // way in.
        config()->updateGameResult(-1);
        ScreenFixture::TearDown();
    }
    static Config* config() { return Config::sharedConfig(); }

    // A stage won with `hp` of `hpMax` left.
    void win(int pass, int hp, int hpMax) {
        // The maximum goes in through the store and the current hit points through the config; the
        // form rates the one as a percentage of the other.
        store().setInt("pass_index", pass);
        store().setInt("hp_max", hpMax);
        config()->updatePlayerHp(hp);
        config()->updateGameResult(0);
    }
    GameOverLayer* show() {
        GameOverLayer* layer = GameOverLayer::create();
        // Tests look the form up again by tag 1002 to see whether it has left its parent.
        scene->addChild(layer, 5000, 1002);
        step();
        return layer;
    }
    static s2d::Menu* menuOf(GameOverLayer* layer, int itemTag) {
        // The buttons sit in separate menus, so the menu is found through the tag of the item it
        // holds. With no match the result is null, which tapItem() reports as a failure.
        for (s2d::Node* child : layer->getChildren())
            if (auto* menu = dynamic_cast<s2d::Menu*>(child))
                if (menu->getChildByTag(itemTag)) return menu;
        return nullptr;
    }
    static std::string ratingPicture(GameOverLayer* layer) {
        auto* stamp = dynamic_cast<s2d::Sprite*>(layer->getChildByTag(GameOverLayer::kRatingTag));
        // A missing stamp gives an empty name, so the comparison fails instead of dereferencing
        // null.
        return stamp ? stamp->getFileName() : "";
    }
    // A stage with no stored rating reads as 0, the same as never rated.
    int rating(int pass) { return store().getInt("level_success_" + std::to_string(pass), 0); }
};

TEST_F(ResultTest, RatingFromTheHpLeft) {
    // 1 is the best rating and needs more than 65 %; 2 needs more than 35 %; everything else, even
    // a negative value, is 3. The exact boundaries fall to the poorer rating.
    const std::vector<std::pair<float, int>> cases = {{100, 1}, {65.01f, 1}, {65, 2}, {35.01f, 2},
                                                      {35, 3},  {0, 3},      {-5, 3}};
    for (const auto& [percent, expected] : cases)
        EXPECT_EQ(GameOverLayer::ratingForHp(percent), expected) << percent;
}

TEST_F(ResultTest, VictoryStoresTheBestRatingAndShowsTheNewOne) {
    struct Case {
        int stored, hp;  // of 200
        int storedAfter, shown;
    };
    // Lower is better, so a stored value is replaced only by a smaller one or when it is no rating
    // at all. For {2, 20} the win is 10 %, rated 3: the stamp shows 3 while the store keeps 2. For
    // {3, 100} it is 50 %, rated 2, which replaces the 3.
    const std::vector<Case> cases = {
        {0, 200, 1, 1},  // never rated: always replaced
        {0, 130, 2, 2},  // exactly 65 %
        {0, 70, 3, 3},   // exactly 35 %
        {1, 20, 1, 3},   // a poorer win keeps the best
        {2, 130, 2, 2}, {2, 20, 2, 3}, {3, 100, 2, 2},
        {3, 199, 1, 1}, {3, 10, 3, 3}, {7, 10, 3, 3},  // a value outside the ratings is replaced
    };
    for (const Case& c : cases) {
        store().setInt("level_success_4", c.stored);
        win(4, c.hp, 200);
        GameOverLayer* layer = show();
        EXPECT_EQ(rating(4), c.storedAfter) << c.stored << " " << c.hp;
        EXPECT_EQ(ratingPicture(layer), GameOverLayer::ratingPicture(c.shown))
            << c.stored << " " << c.hp;
        layer->removeFromParent();
    }
    EXPECT_EQ(std::string(GameOverLayer::ratingPicture(1)), kRatingPerfectPic);
    EXPECT_EQ(std::string(GameOverLayer::ratingPicture(3)), kRatingNormalPic);
}

TEST_F(ResultTest, StagesWithoutARatingSlotStoreNothing) {
    // Slots exist for stages 1 to 8, and these two lie just outside. Full hit points would earn a
    // 1, so the stamp still shows it while the store stays empty.
    for (int pass : {0, 9}) {
        win(pass, 100, 100);
        GameOverLayer* layer = show();
        EXPECT_EQ(GameOverLayer::getPassSuccessLevel(pass), 0);
        EXPECT_EQ(ratingPicture(layer), kRatingPerfectPic);
        layer->removeFromParent();
    }
    for (int stage = 1; stage <= 8; ++stage) EXPECT_EQ(rating(stage), 0) << stage;
    // The out-of-range stage must not raise an engine assertion either.
    EXPECT_TRUE(s2d::assertionMessages().empty());
    // A victory before the plane ever published its maximum rates plainly instead of
    // dividing by zero.
    win(2, 50, 0);
    show();
    EXPECT_EQ(rating(2), 3);
}

TEST_F(ResultTest, CrystalBonusOnTheCrystalsGained) {
    struct Case {
        int atStart, now, percent;
        std::string shown, bonusText;
        int totalAfter;
    };
    // In the first row 537 - 500 = 37 gained, 10 % of that is 3.7, cut to 3, and 537 + 3 = 540. A
    // percentage of 0 leaves the bonus text empty, while a real percentage that yields nothing
    // shows +0.
    const std::vector<Case> cases = {
        {500, 537, 10, "37", "  +3", 540},
        {500, 537, 0, "37", "", 537},
        {500, 500, 40, "0", "  +0", 500},
        {800, 1000, 1, "200", "  +2", 1002},
        {100, 199, 15, "99", "  +14", 213},
        {900, 500, 20, "0", "  +0", 500},  // fewer than at the start: nothing taken away
    };
    for (const Case& c : cases) {
        // Showing the form pays the bonus into the total, so the counts are written afresh for
        // each row.
        store().setInt("pass_diamond_count", c.atStart);
        store().setInt("diamond_count", c.now);
        store().setInt("extra_diamond", c.percent);
        win(1, 10, 10);
        GameOverLayer* layer = show();
        ASSERT_NE(layer->getCrystalLabel(), nullptr);
        EXPECT_EQ(layer->getCrystalLabel()->getString(), c.shown) << c.now << " " << c.percent;
        EXPECT_EQ(layer->getBonusLabel()->getString(), c.bonusText) << c.now << " " << c.percent;
        EXPECT_EQ(store().getInt("diamond_count", 0), c.totalAfter) << c.now << " " << c.percent;
        // The bonus stands right of the figure by the figure's width.
        EXPECT_FLOAT_EQ(layer->getBonusLabel()->getPositionX(),
                        300 + layer->getCrystalLabel()->getContentSize().width);
        layer->removeFromParent();
    }
    // The helper itself does not hold a negative gain at zero: -3.7 becomes -3. That nothing is
    // taken away, as in the last row above, is therefore not its doing.
    EXPECT_EQ(GameOverLayer::crystalBonus(-37, 10), -3);  // plain truncation toward zero
}

TEST_F(ResultTest, VictoryShowsScoreAndKillsAndLeavesThroughItsButtons) {
    // False means the tutorial is already over, so both buttons work at once.
    store().setBool("over_teacher", false);
    // These setters add to the current value, so subtracting that value first makes the total
    // exactly the wanted figure.
    config()->setScoreValue(-config()->getScoreValue() + 12345);
    config()->updateKillEnemyCount(-config()->getKillEnemyCount() + 67);
    store().setInt("pass_diamond_count", 500);
    win(3, 5, 10);
    GameOverLayer* layer = show();
    EXPECT_FALSE(layer->getIsTeach());
    EXPECT_EQ(layer->getScoreLabel()->getString(), "12345");
    EXPECT_EQ(layer->getKillLabel()->getString(), "67");
    EXPECT_EQ(layer->getChildByTag(GameOverLayer::kTeachDimTag), nullptr);
    s2d::Menu* next = menuOf(layer, GameOverLayer::kToStageSelection);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->getPosition(), s2d::Vec2(360, 80));
    tapItem(next, GameOverLayer::kToStageSelection);
    EXPECT_EQ(currentScene(), SCENE_PASS);
    // The layer has left, and with it the stage's starting total.
    EXPECT_EQ(scene->getChildByTag(1002), nullptr);
    // The default of -1 tells a stored 0 from a missing key; the flag below is read with the
    // opposite default for the same reason.
    EXPECT_EQ(store().getInt("pass_diamond_count", -1), 0);
    EXPECT_FALSE(store().getBool("over_teacher", true));
}

TEST_F(ResultTest, FirstVictoryLeadsOnlyToTheUpgradeScreen) {
    // The tutorial flag is left unset here, and an unset flag counts as a tutorial still to come.
    win(1, 10, 10);
    GameOverLayer* layer = show();
    ASSERT_TRUE(layer->getIsTeach());
    EXPECT_NE(layer->getChildByTag(GameOverLayer::kTeachDimTag), nullptr);
    EXPECT_NE(layer->getChildByTag(GameOverLayer::kTeachArrowTag), nullptr);
    auto* text = dynamic_cast<s2d::Label*>(layer->getChildByTag(GameOverLayer::kTeachTextTag));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), GameOverLayer::kTeachText);

    s2d::Menu* next = menuOf(layer, GameOverLayer::kToStageSelection);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getOpacity(), GameOverLayer::kHeldBackOpacity) << "shown dimmed";
    EXPECT_EQ(menuOf(layer, GameOverLayer::kToUpgrade)->getOpacity(), 255);
    tapItem(next, GameOverLayer::kToStageSelection);
    // The scene id is still -1, as after the manager's reset, so the tap on the held-back button
    // did nothing.
    EXPECT_EQ(currentScene(), -1);
    EXPECT_TRUE(store().getBool("over_teacher", true));

    // Only this button leads on, and using it is what ends the tutorial.
    tapItem(menuOf(layer, GameOverLayer::kToUpgrade), GameOverLayer::kToUpgrade);
    EXPECT_EQ(currentScene(), SCENE_WEAPON_BOX);
    EXPECT_FALSE(store().getBool("over_teacher", true));
}

TEST_F(ResultTest, FailureFormShowsNoFiguresAndKeepsTheCrystals) {
    BattleStandIn* battle = addBattle();
    store().setInt("diamond_count", 777);
    store().setInt("pass_diamond_count", 500);
    // A victory with these values would pay a bonus: 277 gained at 40 % is 110. The total staying
    // at 777 shows that a failure pays none.
    store().setInt("extra_diamond", 40);
    config()->updateGameResult(1);
    GameOverLayer* layer = GameOverLayer::create();
    battle->addChild(layer, 5000, 1002);
    step();
    EXPECT_EQ(layer->getCrystalLabel(), nullptr);
    EXPECT_EQ(layer->getScoreLabel(), nullptr);
    // The sweep over the children catches a figure that is drawn but not reachable through a
    // getter.
    for (s2d::Node* child : layer->getChildren())
        EXPECT_EQ(dynamic_cast<s2d::LabelAtlas*>(child), nullptr);
    EXPECT_EQ(layer->getChildByTag(GameOverLayer::kRatingTag), nullptr);
    EXPECT_EQ(store().getInt("diamond_count", 0), 777);
    EXPECT_EQ(layer->getColor(), s2d::Color3B(0, 0, 0));
    EXPECT_EQ(layer->getOpacity(), GameOverLayer::kFailureDim) << "the battle under it dims";

    // Nothing under the form reacts; both buttons are there and enabled.
    tap(240, 600);
    EXPECT_EQ(battle->touches, 0);
    s2d::Menu* pass = menuOf(layer, GameOverLayer::kToStageSelection);
    s2d::Menu* upgrade = menuOf(layer, GameOverLayer::kToUpgrade);
    ASSERT_NE(pass, nullptr);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_TRUE(pass->isEnabled());
    EXPECT_TRUE(upgrade->isEnabled());
    EXPECT_EQ(pass->getPosition(), s2d::Vec2(240, 210));
    EXPECT_EQ(upgrade->getPosition(), s2d::Vec2(240, 140));

    // The upgrade button on a failure also ends the first-victory tutorial.
    tapItem(upgrade, GameOverLayer::kToUpgrade);
    EXPECT_EQ(currentScene(), SCENE_WEAPON_BOX);
    EXPECT_FALSE(store().getBool("over_teacher", true));
    EXPECT_EQ(battle->getChildByTag(1002), nullptr);
    EXPECT_EQ(store().getInt("pass_diamond_count", -1), 0);
    EXPECT_EQ(store().getInt("diamond_count", 0), 777);
}

TEST_F(ResultTest, ResultSceneHoldsTheVictoryForm) {
    // The scene creates the form itself, so the victory has to be recorded before the switch.
    win(1, 10, 10);
    GameManager::sharedGameManager()->runSceneWithID(SCENE_GAME_OVER);
    step();
    // The manager has replaced the fixture's scene, so the form is looked up in the running one.
    s2d::Scene* running = director()->getRunningScene();
    ASSERT_NE(dynamic_cast<GameOverScene*>(running), nullptr);
    auto* layer = dynamic_cast<GameOverLayer*>(running->getChildByTag(1002));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 5000);
    EXPECT_NE(layer->getCrystalLabel(), nullptr);
}

class BannerTest : public ResultTest {
protected:
    GameSuccessLayer* showBanner(int result) {
        // The result is set before the banner exists because it decides which scene follows.
        config()->updateGameResult(result);
        store().setBool("over_teacher", false);
        GameSuccessLayer* banner = GameSuccessLayer::create();
        battle = addBattle();
        battle->addChild(banner, 5000, 1002);
        return banner;
    }
    BattleStandIn* battle = nullptr;
};

TEST_F(BannerTest, GoesOnByItselfAfterTwoSeconds) {
    struct Case {
        int result;
        int scene;
    };
    // A victory leads to the result screen, a failure straight to stage selection.
    for (const Case& c : {Case{0, SCENE_GAME_OVER}, Case{1, SCENE_PASS}}) {
        // The first round leaves a scene id behind; without the reset the check for -1 in the
        // second round would fail.
        GameManager::sharedGameManager()->reset();
        showBanner(c.result);
        // At 1/60 s a step, 119 steps end just short of two seconds and the next one completes
        // them.
        step(119);
        EXPECT_EQ(currentScene(), -1) << c.result;
        step();
        EXPECT_EQ(currentScene(), c.scene) << c.result;
        EXPECT_EQ(battle->getChildByTag(1002), nullptr) << c.result;
        // addBattle() attaches to this member, so it has to follow the switch or the second banner
        // would hang on a scene that no longer runs.
        scene = director()->getRunningScene();
    }
    EXPECT_NE(dynamic_cast<PassScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(BannerTest, AFirstTouchGoesOnOnceAndCancelsTheTimer) {
    showBanner(0);
    // Half a second in, well before the timer would fire.
    step(30);
    tap(100, 100);
    EXPECT_EQ(currentScene(), SCENE_GAME_OVER);
    EXPECT_EQ(battle->touches, 0);
    s2d::Scene* result = director()->getRunningScene();
    ASSERT_NE(dynamic_cast<GameOverScene*>(result), nullptr);
    // This runs past the two-second mark. A timer still alive would switch again, giving another
    // scene object and an old scene id other than -1.
    step(200);
    EXPECT_EQ(director()->getRunningScene(), result);
    EXPECT_EQ(GameManager::sharedGameManager()->getOldScene(), -1);
}

TEST_F(BannerTest, ShowsTheBannerOverADimmedScreen) {
    GameSuccessLayer* banner = showBanner(0);
    step();
    EXPECT_NE(banner->getChildByTag(GameSuccessLayer::kShadeTag), nullptr);
    s2d::Node* text = banner->getChildByTag(GameSuccessLayer::kTextTag);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getPosition(), s2d::Vec2(240, 500));
    EXPECT_GT(text->getScale(), 1.0f);  // popping in
    // About a second after it appeared, the pop-in has settled at normal size.
    step(60);
    EXPECT_FLOAT_EQ(text->getScale(), 1.0f);
}

}  // namespace
