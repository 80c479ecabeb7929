// The weapon box: buying a level (price, crystals, stored level), the refusals, the price
// column, bars and info text at full level, the toasts, and the tutorial in its three states.
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/weaponbox/WeaponBox.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "test_screen_fixture.h"

namespace {

using screentest::BattleStandIn;
using screentest::ScreenFixture;

// Attribute i, entry k: price 100 * (k + 1), description "a<i>l<k>".
std::string attributeTable(int records) {
    // One record per attribute, with six price and description entries each. Levels run from 0 to
    // 6, so entry k describes level k and holds the price of going from k to k + 1. Level 6 has no
    // entry of its own.
    std::string body;
    for (int i = 0; i < records; ++i) {
        std::string n = std::to_string(i);
        body += "<a_id_" + n + " a_id=\"" + n + "\" a_style=\"" + n + "\" a_name_pic=\"name" + n +
                ".png\" a_icon=\"icon" + n + ".png\"";
        for (int k = 0; k < 6; ++k) {
            std::string key = std::to_string(k);
            body += " a_level_dimond_" + key + "=\"" + std::to_string(100 * (k + 1)) + "\"";
            body += " a_level_dis_" + key + "=\"a" + n + "l" + key + "\"";
        }
        body += " />";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Attributes>" + body + "</Attributes>";
}

// Drives the screen from outside: a test puts crystals, levels and the tutorial step into the
// store, opens the box, taps it and reads the result back from the store and from the child nodes
// found by tag. Store values and the table have to be in place before open().
class WeaponBoxTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        loadTable(5);
    }
    // Can be called again within a test. The shared Config outlives the screens, so the file has
    // to be parsed anew after it is written, and the new records replace the old ones.
    void loadTable(int records) {
        writeResource("scripts/attribute_conf.d", attributeTable(records));
        Config::sharedConfig()->initUpgradeParams();
    }
    // A fresh screen on the running scene, after the tutorial unless `teach` says otherwise.
    WeaponBox* open(int teachStep = 2) {
        // 0 runs the tutorial, 1 means its upgrade was made but back was not pressed, 2 means it
        // is over. It is stored before create() so that the new screen starts in that state.
        store().setInt("weapon_teach", teachStep);
        WeaponBox* box = WeaponBox::create();
        scene->addChild(box, 20000);
        step();
        return box;
    }
    // The defaults stand for a fresh player: level 0 and 500 crystals when the key was not stored.
    int level(int i) { return store().getInt("skill_update_" + std::to_string(i), 0); }
    int crystals() { return store().getInt("diamond_count", 500); }
    void setLevel(int i, int l) { store().setInt("skill_update_" + std::to_string(i), l); }

    // Reads both kinds of label. Anything else, a null node included, fails both casts and gives
    // "?", so a missing label shows up as a failed comparison and not as a crash.
    static std::string text(s2d::Node* node) {
        if (auto* l = dynamic_cast<s2d::Label*>(node)) return l->getString();
        if (auto* a = dynamic_cast<s2d::LabelAtlas*>(node)) return a->getString();
        return "?";
    }
    static std::string infoText(WeaponBox* box) {
        return text(box->getChildByTag(WeaponBox::kInfoTextTag));
    }
    static std::string priceText(WeaponBox* box, int row) {
        return text(box->getChildByTag(WeaponBox::kPriceLabelTag + row));
    }
    // -1 lies outside the range of a percentage, so a missing bar cannot pass for an empty one.
    static float bar(WeaponBox* box, int row) {
        auto* timer =
            dynamic_cast<s2d::ProgressTimer*>(box->getChildByTag(WeaponBox::kBarTag + row));
        return timer ? timer->getPercentage() : -1;
    }
    // A missing node counts as not visible. An EXPECT_FALSE on this therefore does not prove that
    // the node exists.
    static bool visible(WeaponBox* box, int tag) {
        s2d::Node* node = box->getChildByTag(tag);
        return node && node->isVisible();
    }
    // Toasts share one tag and several can be up together, so the children are counted one by one;
    // each comparison adds 0 or 1.
    static int toasts(WeaponBox* box) {
        int n = 0;
        for (s2d::Node* child : box->getChildren()) n += child->getTag() == WeaponBox::kToastTag;
        return n;
    }
    // The text is the toast's first child. With no toast the result is "", which the refusal cases
    // use to expect that none came up.
    static std::string toastText(WeaponBox* box) {
        s2d::Node* toast = box->getChildByTag(WeaponBox::kToastTag);
        return toast && !toast->getChildren().empty() ? text(toast->getChildren()[0]) : "";
    }
    // A finger on row `row`, left of the bars and buttons.
    void touchRow(int row) { tap(100, WeaponBox::kRowY[row]); }
    // The buttons carry their row number as tag.
    void press(WeaponBox* box, int button) { tapItem(box->getUpgradeMenu(), button); }
};

TEST_F(WeaponBoxTest, BuyingALevel) {
    store().setInt("diamond_count", 450);
    setLevel(1, 2);
    WeaponBox* box = open();
    // Level 2 costs 100 * (2 + 1) = 300, which leaves 450 - 300 = 150. At level 3 the price
    // becomes 400 and the bar 3/6.
    EXPECT_EQ(priceText(box, 1), "300");
    EXPECT_FLOAT_EQ(bar(box, 1), 33.333f);

    press(box, 1);
    EXPECT_EQ(crystals(), 150);
    EXPECT_EQ(level(1), 3);
    // Pressing a button also selects its row; row 0 was selected when the screen opened.
    EXPECT_EQ(box->getSelected(), 1);
    EXPECT_EQ(toastText(box), WeaponBox::kToastDone);
    EXPECT_EQ(infoText(box), "a1l3");
    EXPECT_EQ(priceText(box, 1), "400");
    EXPECT_FLOAT_EQ(bar(box, 1), 50.0f);
    EXPECT_TRUE(visible(box, WeaponBox::kRowLitTag + 1));
    EXPECT_FALSE(visible(box, WeaponBox::kRowNormalTag + 1));
    EXPECT_FALSE(visible(box, WeaponBox::kRowLitTag + 0));
    EXPECT_TRUE(visible(box, WeaponBox::kRowNormalTag + 0));
    step();
    EXPECT_EQ(box->getChildByTag(WeaponBox::kTeachTextTag), nullptr);  // no tutorial
    // The screen's own count has to agree with the stored one after the purchase.
    EXPECT_EQ(box->getCrystals(), 150);
}

TEST_F(WeaponBoxTest, RefusedUpgradesChangeNothing) {
    struct Case {
        const char* name;
        int crystals, level;
        int crystalsAfter, levelAfter;
        std::string toast;
    };
    // Row 3 at level 2 costs 300, so 299 and 300 sit on either side of the limit. Level 5 uses the
    // last entry, 600. At level 6 there is nothing left to buy, however many crystals there are. A
    // lack of crystals brings no toast of this kind.
    const std::vector<Case> cases = {
        {"one crystal short", 299, 2, 299, 2, ""},
        {"exactly the price", 300, 2, 0, 3, WeaponBox::kToastDone},
        {"full level", 5000, 6, 5000, 6, WeaponBox::kToastFull},
        {"level 5 to full", 600, 5, 0, 6, WeaponBox::kToastDone},
    };
    for (const Case& c : cases) {
        store().setInt("diamond_count", c.crystals);
        setLevel(3, c.level);
        WeaponBox* box = open();
        press(box, 3);
        EXPECT_EQ(crystals(), c.crystalsAfter) << c.name;
        EXPECT_EQ(level(3), c.levelAfter) << c.name;
        EXPECT_EQ(toastText(box), c.toast) << c.name;
        // The next case opens a new screen on the same scene; the old one must not stay there to
        // take its taps.
        box->removeFromParent();
    }
}

TEST_F(WeaponBoxTest, FullLevelShowsThePictureAFullBarAndTheFullText) {
    store().setInt("diamond_count", 600);
    setLevel(4, 5);
    WeaponBox* box = open();
    EXPECT_TRUE(visible(box, WeaponBox::kPriceLabelTag + 4));
    EXPECT_TRUE(visible(box, WeaponBox::kPriceIconTag + 4));
    EXPECT_FALSE(visible(box, WeaponBox::kFullLevelTag + 4));
    press(box, 4);
    EXPECT_EQ(level(4), 6);
    EXPECT_FALSE(visible(box, WeaponBox::kPriceLabelTag + 4));
    EXPECT_FALSE(visible(box, WeaponBox::kPriceIconTag + 4));
    EXPECT_TRUE(visible(box, WeaponBox::kFullLevelTag + 4));
    EXPECT_FLOAT_EQ(bar(box, 4), 100.0f);
    EXPECT_EQ(infoText(box), WeaponBox::kFullLevelInfo);
    // With no entry for level 6 the price reads as 0, so the full level has to be told by
    // getIsFullLevel and not by the price.
    EXPECT_EQ(box->getUserdDiaCount(4), 0);
    EXPECT_TRUE(box->getIsFullLevel(4));
    // Longer than the 30 steps a toast lives: the toast of the purchase has to be gone, or
    // toastText would find that one first.
    step(40);
    press(box, 4);
    EXPECT_EQ(toastText(box), WeaponBox::kToastFull);
    EXPECT_EQ(crystals(), 0);
}

TEST_F(WeaponBoxTest, BarFillingAndTexts) {
    // The fractions are cut to three decimals, and EXPECT_FLOAT_EQ is tight enough to tell 33.333
    // from 100 * 2 / 6. Levels outside 0 ... 6 give an empty bar.
    const std::vector<std::pair<int, float>> bars = {{-1, 0},      {0, 0},   {1, 16.666f},
                                                     {2, 33.333f}, {3, 50},  {4, 66.666f},
                                                     {5, 83.333f}, {6, 100}, {7, 0}};
    for (const auto& [level, percent] : bars)
        EXPECT_FLOAT_EQ(WeaponBox::barPercent(level), percent) << level;

    WeaponBox* box = open();
    EXPECT_EQ(box->getDiscribeInfo(2, 0), "a2l0");
    EXPECT_EQ(box->getDiscribeInfo(2, 5), "a2l5");
    EXPECT_EQ(box->getDiscribeInfo(2, 6), WeaponBox::kFullLevelInfo);
    // Checked before the bad levels, so that the two messages below come from 7 and -1. Level 6 is
    // valid although the table has no entry for it.
    EXPECT_TRUE(s2d::assertionMessages().empty());
    EXPECT_EQ(box->getDiscribeInfo(2, 7), "");
    EXPECT_EQ(box->getDiscribeInfo(2, -1), "");
    EXPECT_EQ(s2d::assertionMessages(),
              (std::vector<std::string>{"Can't find _level !", "Can't find _level !"}));
}

TEST_F(WeaponBoxTest, TouchingARowSelectsIt) {
    setLevel(2, 4);
    WeaponBox* box = open();
    EXPECT_EQ(infoText(box), "a0l0");
    touchRow(2);
    EXPECT_EQ(box->getSelected(), 2);
    EXPECT_EQ(infoText(box), "a2l4");
    EXPECT_TRUE(visible(box, WeaponBox::kRowLitTag + 2));
    EXPECT_FALSE(visible(box, WeaponBox::kRowLitTag + 0));
    // Between and outside the rows nothing changes.
    tap(100, 40);
    // Too far right: the rows end at x = 435.
    tap(460, WeaponBox::kRowY[4] - 30);
    EXPECT_EQ(box->getSelected(), 2);
    // The edges belong to the rows: x = 6 and x = 435 hit, 5 and 436 miss; y = 134 still hits row
    // 4, 133 is below it.
    EXPECT_EQ(WeaponBox::rowAt(s2d::Vec2(6, 478)), 0);
    EXPECT_EQ(WeaponBox::rowAt(s2d::Vec2(435, 134)), 4);
    EXPECT_EQ(WeaponBox::rowAt(s2d::Vec2(200, 133)), -1);
    EXPECT_EQ(WeaponBox::rowAt(s2d::Vec2(5, 500)), -1);
    EXPECT_EQ(WeaponBox::rowAt(s2d::Vec2(436, 500)), -1);
}

TEST_F(WeaponBoxTest, ToastsGoHalfASecondAfterTheyCame) {
    WeaponBox* box = open();
    box->addToast("first");
    step(10);
    box->addToast("second");
    // Step 29 for the first toast and 19 for the second, so both are still up. The second has its
    // own clock and goes at step 40, ten after the first.
    step(19);
    EXPECT_EQ(toasts(box), 2);
    step(1);  // 30 steps: the first goes
    EXPECT_EQ(toasts(box), 1);
    EXPECT_EQ(toastText(box), "second");
    step(9);
    EXPECT_EQ(toasts(box), 1);
    step(1);
    EXPECT_EQ(toasts(box), 0);
}

TEST_F(WeaponBoxTest, TwoPressesInOneFrameSpendTheCrystalsOnce) {
    // Enough for one upgrade at 100 but not for two. The second press must see the 50 left by the
    // first, not the 150 shown when the frame began.
    store().setInt("diamond_count", 150);
    WeaponBox* box = open();
    // Both fingers are taken in the same step, before the per-frame refresh.
    for (int button : {1, 2}) {
        // The touches are queued by hand at the middle of each button, in world coordinates, so
        // that no step runs between the two presses.
        s2d::Node* item = box->getUpgradeMenu()->getChildByTag(button);
        s2d::Vec2 p = item->convertToWorldSpace(
            s2d::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
        director()->queueInput(s2d::InputKind::TouchBegan, 0, p);
        director()->queueInput(s2d::InputKind::TouchEnded, 0, p);
    }
    step();
    EXPECT_EQ(level(1), 1);
    EXPECT_EQ(level(2), 0);
    EXPECT_EQ(crystals(), 50);
}

TEST_F(WeaponBoxTest, TutorialRaisesAttributeZeroThenSendsTheBackButton) {
    store().setInt("diamond_count", 500);
    WeaponBox* box = open(0);
    ASSERT_TRUE(box->getIsTeach());
    EXPECT_NE(box->getChildByTag(WeaponBox::kTeachDimTag), nullptr);
    EXPECT_EQ(text(box->getChildByTag(WeaponBox::kTeachTextTag)), WeaponBox::kTeachUpgradeText);
    EXPECT_FALSE(box->getBackMenu()->isEnabled());

    // Rows 1 ... 4 and their buttons do nothing; neither does back.
    for (int i = 1; i < WeaponBox::kRowCount; ++i) {
        touchRow(i);
        press(box, i);
        // Called directly as well, past the menu and its touch handling: the callback itself has
        // to refuse the other rows during the tutorial.
        box->upgradeCallBack(box->getUpgradeMenu()->getChildByTag(i));
    }
    tapItem(box->getBackMenu(), WeaponBox::kBackItemTag);
    EXPECT_EQ(box->getSelected(), 0);
    EXPECT_EQ(crystals(), 500);
    // The default of -1 tells a stored 0 from a missing key. currentScene() is likewise -1 as long
    // as no scene change was asked for.
    EXPECT_EQ(store().getInt("weapon_teach", -1), 0);
    EXPECT_EQ(currentScene(), -1);

    // The one action the tutorial takes: 500 - 100 = 400 crystals, and the step goes to 1. The
    // menus then swap roles, with back enabled and the upgrades disabled.
    press(box, 0);
    EXPECT_EQ(level(0), 1);
    EXPECT_EQ(crystals(), 400);
    EXPECT_EQ(store().getInt("weapon_teach", -1), 1);
    EXPECT_TRUE(box->getBackMenu()->isEnabled());
    EXPECT_FALSE(box->getUpgradeMenu()->isEnabled());
    s2d::Node* arrow = box->getChildByTag(WeaponBox::kTeachArrowTag);
    // Moved there, and still bobbing by up to 10 points.
    EXPECT_FLOAT_EQ(arrow->getPositionX(), 60);
    EXPECT_NEAR(arrow->getPositionY(), 710, 10);
    EXPECT_FLOAT_EQ(arrow->getRotation(), -180);
    EXPECT_EQ(text(box->getChildByTag(WeaponBox::kTeachTextTag)), WeaponBox::kTeachBackText);

    // Now row 0 no longer reacts either, and no further upgrade is taken.
    touchRow(1);
    touchRow(0);
    press(box, 0);
    EXPECT_EQ(level(0), 1);
    EXPECT_EQ(box->getSelected(), 0);

    // Leaving by back is what ends the tutorial: the step becomes 2 and stays so for later visits.
    tapItem(box->getBackMenu(), WeaponBox::kBackItemTag);
    EXPECT_EQ(store().getInt("weapon_teach", -1), 2);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
}

TEST_F(WeaponBoxTest, LeftInTheMiddleOfTheTutorial) {
    // The tutorial's upgrade was made but back was never pressed.
    WeaponBox* box = open(1);
    // Step 1 does not resume the tutorial: no dimming, and both menus work.
    EXPECT_FALSE(box->getIsTeach());
    EXPECT_EQ(box->getChildByTag(WeaponBox::kTeachDimTag), nullptr);
    EXPECT_TRUE(box->getBackMenu()->isEnabled());
    for (int i = 0; i < WeaponBox::kRowCount; ++i)
        EXPECT_TRUE(
            static_cast<s2d::MenuItem*>(box->getUpgradeMenu()->getChildByTag(i))->isEnabled())
            << i;
    touchRow(3);
    EXPECT_EQ(box->getSelected(), 3);
    // A touch on row 0 is still ignored at step 1, so the selection stays on row 3.
    touchRow(0);
    EXPECT_EQ(box->getSelected(), 3);
    // The press buys too: the default 500 crystals cover the price of 100, which is why the text
    // below is the one for level 1.
    press(box, 0);  // its information still shows through its button
    EXPECT_EQ(box->getSelected(), 0);
    EXPECT_EQ(infoText(box), "a0l1");
    tapItem(box->getBackMenu(), WeaponBox::kBackItemTag);
    // Outside the tutorial back does not advance the step, so it stays at 1 while the scene still
    // changes.
    EXPECT_EQ(store().getInt("weapon_teach", -1), 1);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
}

TEST_F(WeaponBoxTest, AShortTableLeavesItsMissingRowsEmpty) {
    // Replaces the five records from SetUp, so rows 3 and 4 have no data.
    loadTable(3);
    store().setInt("diamond_count", 1000);
    WeaponBox* box = open();
    for (int i = 3; i < WeaponBox::kRowCount; ++i) {
        EXPECT_EQ(box->getChildByTag(WeaponBox::kPriceLabelTag + i), nullptr) << i;
        EXPECT_EQ(box->getChildByTag(WeaponBox::kBarTag + i), nullptr) << i;
        EXPECT_FALSE(box->getUpgradeMenu()->getChildByTag(i)->isVisible()) << i;
        // The button exists but is hidden. Its callback is called directly to show that a row
        // without a record is refused there too, before anything is looked up or spent.
        box->upgradeCallBack(box->getUpgradeMenu()->getChildByTag(i));
        touchRow(i);
        EXPECT_EQ(level(i), 0) << i;
    }
    EXPECT_EQ(box->getSelected(), 0);
    EXPECT_EQ(crystals(), 1000);
    // Row 2 is the last one with a record and still works as usual.
    press(box, 2);
    EXPECT_EQ(level(2), 1);
}

// The shipped table: a fresh player can afford the tutorial's upgrade with the 500 crystals
// every install starts with.
TEST_F(WeaponBoxTest, ShippedTableLetsTheTutorialBeCompleted) {
    // The test's own folder stays first in the search, with the shipped resources behind it.
    s2d::FileUtils::instance().setSearchPaths({dir_, std::string(VELK_SOURCE_DIR) + "/Resources"});
    // SetUp wrote its generated table here, and it would hide the shipped one. It has to go before
    // the table is read again.
    std::filesystem::remove(std::filesystem::path(dir_) / "scripts/attribute_conf.d");
    Config::sharedConfig()->initUpgradeParams();
    ASSERT_EQ(Config::sharedConfig()->getWeaponBoxUpgradeInfos().size(), 5u);
    WeaponBox* box = open(0);
    // No crystals were stored in this test, so the purchase below is paid from the default of 500.
    EXPECT_LE(box->getUserdDiaCount(0), 500);
    press(box, 0);
    EXPECT_EQ(level(0), 1);
    EXPECT_EQ(store().getInt("weapon_teach", -1), 1);
}

}  // namespace
