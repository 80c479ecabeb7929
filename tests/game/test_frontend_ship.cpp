// Plane selection: always opens on plane 0, the arrows and their limits, the swipe rule, the
// live plane replaced on each change and its bullets culled at the window, start storing the
// choice and back storing nothing.
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/screens/ShipLayer.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Player.h"
#include "scene2d/nodes/Sprite.h"
#include "test_frontend_fixture.h"

namespace {

// Drives plane selection through its buttons and drags, and checks the layer's index, the nodes it
// shows and the stored choice. Entering the screen starts at plane 0, so each test steps from
// there to the plane it needs.
class ShipTest : public FrontendFixture {
protected:
    ShipLayer* enter() {
        goTo(SCENE_CHOOSE);
        return layer<ShipLayer>();
    }
    void press(ShipLayer* ship, int itemTag) {
        tapNode(findByTag(ship, itemTag));
        frames(1);
    }
    // Exactly one card may be visible, the one for plane k. Planes count from 0 but the name
    // pictures from 1, so plane 2 shows "pic_planename_txt_3.png". A failed ASSERT here leaves
    // only this helper, and the calling test goes on.
    void expectShown(ShipLayer* ship, int k) {
        EXPECT_EQ(ship->getPlayerIndex(), k);
        for (int i = 0; i < ShipLayer::kPlaneCount; ++i)
            EXPECT_EQ(ship->getChildByTag(ShipLayer::kTagCard + i)->isVisible(), i == k) << i;
        auto* name = static_cast<s2d::Sprite*>(ship->getChildByTag(ShipLayer::kTagName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getFrameName(), "pic_planename_txt_" + std::to_string(k + 1) + ".png");
        s2d::Node* plane = ship->getChildByTag(ShipLayer::kTagDemoPlane);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getPosition(), s2d::Vec2(240, 500));
    }
};

TEST_F(ShipTest, OpensOnPlaneZeroWhateverIsStored) {
    launchToMainMenu();
    // Any value but 0 would do: it shows that the stored plane neither sets the opening one nor is
    // overwritten by it.
    store().setInt("playerid", 3);
    ShipLayer* ship = enter();
    ASSERT_NE(ship, nullptr);
    expectShown(ship, 0);
    EXPECT_EQ(store().getInt("playerid", -1), 3) << "nothing is stored before start";
}

TEST_F(ShipTest, StartStoresThePlaneShownBackStoresNothing) {
    launchToMainMenu();
    ShipLayer* ship = enter();
    press(ship, ShipLayer::kItemRight);
    press(ship, ShipLayer::kItemRight);
    expectShown(ship, 2);
    press(ship, ShipLayer::kItemStart);
    EXPECT_EQ(currentScene(), SCENE_PASS);
    EXPECT_EQ(store().getInt("playerid", -1), 2);

    // The second visit begins at plane 0 again, so one press shows plane 1. The store must still
    // say 2 after back; a 1 would mean that back had stored the plane shown.
    goTo(SCENE_CHOOSE);
    ship = layer<ShipLayer>();
    press(ship, ShipLayer::kItemRight);
    press(ship, ShipLayer::kItemBack);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
    EXPECT_EQ(store().getInt("playerid", -1), 2);
}

TEST_F(ShipTest, ArrowsAtTheLimitsOnlyPlayTheButtonSound) {
    launchToMainMenu();
    ShipLayer* ship = enter();
    std::size_t sounds = audio().effectsActive();
    press(ship, ShipLayer::kItemLeft);
    expectShown(ship, 0);
    // The increment carries the expected count forward: one sound for the press at the left limit,
    // three for the steps to plane 3, one more at the right limit.
    EXPECT_EQ(audio().effectsActive(), ++sounds);
    for (int k = 1; k <= 3; ++k) press(ship, ShipLayer::kItemRight);
    sounds += 3;
    press(ship, ShipLayer::kItemRight);
    expectShown(ship, 3);
    EXPECT_EQ(audio().effectsActive(), ++sounds);
    // Both arrows stay visible even on the last plane; a press there changes nothing but the sound
    // count.
    EXPECT_TRUE(findByTag(ship, ShipLayer::kItemLeft)->getParent()->isVisible());
    EXPECT_TRUE(findByTag(ship, ShipLayer::kItemRight)->getParent()->isVisible());
}

TEST_F(ShipTest, SwipeRule) {
    struct Case {
        const char* name;
        float dx, dy;    // from the start to the end of the drag
        bool endInside;  // the end lies on the card panel
        int index;       // selection afterwards, from plane 1
    };
    // The drag's length must exceed 50, and then only the sign of dx picks the direction: negative
    // is the next plane, anything else the one before. So (-3, 60), about 60.07 long, goes from 1
    // to 2, while (0, 60) goes to 0.
    const std::vector<Case> cases = {
        {"exactly 50 to the left", -50, 0, true, 1},
        {"51 to the left", -51, 0, true, 2},
        {"51 to the right", 51, 0, true, 0},
        {"long, mostly vertical, a little left", -3, 60, true, 2},
        {"long and vertical only", 0, 60, true, 0},
        {"long, ending outside the cards", -100, 0, false, 1},
    };
    launchToMainMenu();
    for (const Case& c : cases) {
        ShipLayer* ship = enter();
        press(ship, ShipLayer::kItemRight);
        ASSERT_EQ(ship->getPlayerIndex(), 1);
        const s2d::Rect panel = ship->getChildByTag(ShipLayer::kTagCardPanel)->getBoundingBox();
        const s2d::Vec2 end(240, c.endInside ? panel.getMidY() : panel.getMaxY() + 10);
        // The start is worked out back from the end, since the end decides whether the swipe
        // counts. For dx = -51 the drag runs from x 291 to 240.
        drag(end.x - c.dx, end.y - c.dy, end.x, end.y);
        EXPECT_EQ(ship->getPlayerIndex(), c.index) << c.name;
        EXPECT_EQ(currentScene(), SCENE_CHOOSE) << c.name;
        // Leaving the screen makes the next case enter it afresh at plane 0.
        goTo(SCENE_MAIN_MENU);
    }
}

TEST_F(ShipTest, TheDemonstrationFiresItsStrongestPatternAndKeepsTheWindowClear) {
    launchToMainMenu();
    ShipLayer* ship = enter();
    // The reference keeps the first plane alive after it is replaced. Its parent can then still be
    // read, and its address cannot be reused by the second plane, which would spoil the
    // comparison.
    s2d::RefPtr<Player> first(ship->getDemoPlane());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getPlayerType(), 0);
    EXPECT_EQ(first->getBulletState(), 4);
    frames(60);
    GlobalLists::List* bullets = Config::sharedConfig()->getGlobalLists().playBullets();
    ASSERT_NE(bullets, nullptr);
    ASSERT_FALSE(bullets->empty()) << "the plane fires";
    // Held for the same reason, as the bullet is looked at again after it was culled. The check
    // for an empty list must come first, or size() - 1 would wrap round.
    s2d::RefPtr<s2d::Node> fired(bullets->at(bullets->size() - 1));  // the newest

    press(ship, ShipLayer::kItemRight);
    Player* second = ship->getDemoPlane();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(first->getParent(), nullptr) << "replaced at once";
    EXPECT_EQ(second->getPlayerType(), 1);
    EXPECT_EQ(second->getBulletState(), 4);
    EXPECT_EQ(ship->getChildByTag(ShipLayer::kTagDemoPlane), second);
    EXPECT_EQ(second->getZOrder(), ShipLayer::kDemoZ);
    // Bullets are children of the layer, not of the plane, so removing the plane does not take
    // them along.
    EXPECT_EQ(fired->getParent(), ship) << "bullets fired before keep flying";

    frames(300);
    const s2d::Rect window(0, 0, 480, 800);
    for (s2d::Node* node : *bullets) {
        auto* bullet = dynamic_cast<Bullet*>(node);
        ASSERT_NE(bullet, nullptr);
        // Touching the window is enough to stay, so a bullet partly over the edge is still in the
        // list.
        EXPECT_TRUE(bullet->collideRect().intersectsRect(window)) << "culled once outside";
    }
    EXPECT_EQ(fired->getParent(), nullptr) << "the old bullet left the window and was taken away";
}

}  // namespace
