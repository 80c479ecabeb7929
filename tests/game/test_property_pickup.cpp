// Items meeting the player plane: the five power-up effects and their texts, the registry key
// a collection clears, the crystal pull rectangle and count (magnet off and on, the 0.8 s
// rule), and the eaten crystal's end.
#include <gtest/gtest.h>

#include <climits>

#include <vector>

#include "game/sprites/Player.h"
#include "game/sprites/Property.h"
#include "scene2d/nodes/Sprite.h"
#include "test_property_fixture.h"

namespace {

// Puts one player plane on a running layer and lets items meet it, either exactly on the plane's
// box or at a chosen distance. Some tests call an item's update directly to check one effect
// without any movement, while others step the director so that falling, bursting and timing take
// part. The outcome is read back from the plane, the shared config, the item class's drop registry
// and the text sprites left on the layer. The base set-up has to run first, since it creates the
// layer the plane is added to.
class PickupTest : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        config()->initGameConfig();
        player_ = Player::create(0);
        ASSERT_NE(player_, nullptr);
        player_->setPosition(240, 300);
        layer_->addChild(player_, player_->getZoder(), 900);
    }
    // An item placed on the plane (its box overlaps the plane's).
    Property* itemOnPlane(int kind, int slot = 0) {
        // The argument order is swapped here: the helper takes the kind first, while create()
        // takes the slot first.
        Property* item = Property::create(slot, kind);
        const s2d::Rect plane = player_->collideRect();
        // The centre of the collision box is used, not the plane's own position, so the overlap
        // holds even if the box is offset from the node.
        item->setPosition(plane.getMidX(), plane.getMidY());
        layer_->addChild(item, Property::kZOrder, Property::kTag);
        return item;
    }
    // Effect texts on the layer (frame names, in order).
    std::vector<s2d::Sprite*> texts() const {
        std::vector<s2d::Sprite*> out;
        // Texts are recognised by z-order alone and cast without a check, so no other kind of node
        // may use that z-order on this layer. The pointers are borrowed and may dangle once frames
        // run.
        for (s2d::Node* n : layer_->getChildren())
            if (n->getZOrder() == Property::kEffectZOrder)
                out.push_back(static_cast<s2d::Sprite*>(n));
        return out;
    }
    Player* player_ = nullptr;
};

TEST_F(PickupTest, WeaponUpRaisesTheWeaponStateUpToFourAndAlwaysShowsItsText) {
    struct Case {
        int before;
        int after;
    };
    // The last row is the cap: state 4 stays 4, yet the item is still used up, its registry key
    // cleared and its text shown.
    const Case cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        player_->pushBulletBox(c.before);
        Property::markDropped(1, 0);
        Property* item = itemOnPlane(0, 1);
        item->updateAbilityProperty();
        EXPECT_FALSE(item->isActive());
        EXPECT_EQ(player_->getBulletState(), c.after);
        EXPECT_TRUE(Property::canDrop(1, 0));
        ASSERT_FALSE(texts().empty());
        // No frame runs inside the loop, so texts from earlier rows are still on the layer and the
        // newest one is last.
        s2d::Sprite* text = texts().back();
        EXPECT_EQ(text->getFrameName(), "pic_weaponlv_txt.png");
        EXPECT_EQ(text->getColor(), s2d::Color3B(255, 200, 0));
        EXPECT_EQ(text->getBlendMode(), s2d::BlendMode::Additive);
        EXPECT_EQ(text->getAnchorPoint(), s2d::Vec2(0.5f, 0));
        EXPECT_EQ(text->getPosition(), item->getPosition());
        item->destroy();
    }
}

TEST_F(PickupTest, EffectTextGrowsFadesAndLeaves) {
    itemOnPlane(2)->updateAbilityProperty();
    ASSERT_EQ(texts().size(), 1u);
    s2d::Sprite* text = texts()[0];
    // The extra reference keeps the sprite readable after it has left the layer; it is released at
    // the end.
    text->retain();
    // A step is 1/60 s, so this looks at the text after 0.25 s, in mid-animation; the 20 further
    // steps take it past its end.
    steps(15);
    EXPECT_GT(text->getScale(), 1.5f);
    EXPECT_LT(text->getOpacity(), 255);
    steps(20);
    EXPECT_EQ(text->getParent(), nullptr);
    EXPECT_EQ(text->getScale(), 1.0f);
    text->release();
}

TEST_F(PickupTest, RepairHealsTwoHundredUpToTheMaximumAndPublishesIt) {
    const int max = player_->getPlayerHpMax();
    // The 250 damage below must not take the plane under zero, or the expected sums would not
    // hold.
    ASSERT_GE(max, 250);
    // At full hit points: nothing changes, the text still shows.
    itemOnPlane(2)->updateAbilityProperty();
    EXPECT_EQ(player_->getPlayerHp(), max);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0]->getFrameName(), "pic_addhp_txt.png");
    EXPECT_EQ(texts()[0]->getColor(), s2d::Color3B(255, 255, 255));

    // Both calls come before the hit because the figures below need the full 250 to land.
    player_->makeAttack(nullptr);
    player_->setSafeState(false);
    player_->hurt(250);
    itemOnPlane(2)->updateAbilityProperty();
    // With a maximum of 1000 the hit leaves 750 and the first repair gives 950; the second would
    // give 1150 and stops at 1000.
    EXPECT_EQ(player_->getPlayerHp(), max - 50);
    EXPECT_EQ(config()->getPlayerHp(), max - 50);
    itemOnPlane(2)->updateAbilityProperty();
    EXPECT_EQ(player_->getPlayerHp(), max);
    EXPECT_EQ(config()->getPlayerHp(), max);
}

TEST_F(PickupTest, ShieldMagnetAndMaxItemsAndTheRegistry) {
    const int charges = config()->getSafeCount();
    Property::markDropped(0, 3);
    Property::markDropped(0, 4);
    Property::markDropped(0, 1);
    itemOnPlane(3)->updateAbilityProperty();
    EXPECT_EQ(config()->getSafeCount(), charges + 1);
    EXPECT_TRUE(Property::canDrop(0, 3));
    // The shield must not switch on the magnet, which is checked before the magnet item is
    // collected.
    EXPECT_FALSE(player_->getIsCiTieState());
    itemOnPlane(4)->updateAbilityProperty();
    EXPECT_TRUE(player_->getIsCiTieState());
    EXPECT_TRUE(Property::canDrop(0, 4));
    const int state = player_->getBulletState();
    itemOnPlane(1)->updateAbilityProperty();
    EXPECT_EQ(player_->getBulletState(), state);
    EXPECT_TRUE(Property::canDrop(0, 1));
    EXPECT_TRUE(texts().empty());  // none of the three shows a text
}

TEST_F(PickupTest, APowerUpAppliesOnceEvenIfLeftOnTheLayer) {
    const int charges = config()->getSafeCount();
    Property* item = itemOnPlane(3);
    // The item overlaps the plane for three frames, so an effect repeated per frame would add
    // three charges instead of one.
    steps(3);
    EXPECT_FALSE(item->isActive());
    EXPECT_EQ(config()->getSafeCount(), charges + 1);
}

TEST_F(PickupTest, APowerUpAwayFromThePlaneIsLeftAlone) {
    Property* item = Property::create(0, 3);
    // The plane stands at (240, 300), so the item is 400 above it, and the direct update leaves no
    // time for it to fall.
    item->setPosition(240, 700);
    layer_->addChild(item, Property::kZOrder, Property::kTag);
    const int charges = config()->getSafeCount();
    item->updateAbilityProperty();
    EXPECT_TRUE(item->isActive());
    EXPECT_EQ(config()->getSafeCount(), charges);
}

TEST_F(PickupTest, CrystalTouchingThePlaneTooEarlyVanishesUncounted) {
    const int crystals = config()->getDiamondCount();
    Property* item = itemOnPlane(5);
    steps(1);
    EXPECT_FALSE(item->isActive());
    EXPECT_FALSE(item->isCounted());
    // Another second takes the crystal past the 0.8 s mark, showing that it is not counted late
    // either.
    steps(60);
    EXPECT_EQ(config()->getDiamondCount(), crystals);
}

TEST_F(PickupTest, CrystalIsCountedOnceThePlaneEntersItsPullRectangle) {
    struct Case {
        s2d::Vec2 planeOffset;  // plane position relative to the crystal
        bool pulled;
    };
    // The rectangle is 100 x 150 around the crystal, so it reaches 50 sideways and 75 up and down,
    // edges included: 50 is pulled, 51 is not.
    const Case cases[] = {
        {{50, 0}, true},  {{-50, 75}, true}, {{0, -75}, true},
        {{51, 0}, false}, {{0, 76}, false},  {{-20, -76}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.planeOffset.x << "," << c.planeOffset.y);
        const int crystals = config()->getDiamondCount();
        Property* item = Property::create(0, 6);
        item->setPosition(200, 500);
        layer_->addChild(item, Property::kZOrder, Property::kTag);
        player_->setPosition(s2d::Vec2(200, 500) + c.planeOffset);
        // Setting the state by hand skips the 0.8 s wait and keeps the crystal exactly at its
        // place.
        item->setPropertyState(PROPERTY_STATE_PULLABLE);
        item->updateStar();
        EXPECT_EQ(item->isCounted(), c.pulled);
        EXPECT_EQ(config()->getDiamondCount(), crystals + (c.pulled ? 1 : 0));
        // Not pullable yet: never counted.
        item->setPropertyState(PROPERTY_STATE_NEW);
        // In the pulled rows the plane is inside this crystal's rectangle too, so only its state
        // keeps it from counting.
        Property* early = Property::create(0, 7);
        early->setPosition(200, 500);
        layer_->addChild(early, Property::kZOrder, Property::kTag);
        early->updateStar();
        EXPECT_FALSE(early->isCounted());
        item->destroy();
        early->destroy();
    }
}

TEST_F(PickupTest, WithTheMagnetEveryCrystalOnScreenFliesInAndCountsOnce) {
    player_->setPosition(60, 120);  // far from all of them
    player_->setCiTieState();
    const int crystals = config()->getDiamondCount();
    std::vector<Property*> items;
    const s2d::Vec2 places[] = {{200, 450}, {300, 420}, {250, 380}, {350, 450}};
    for (const s2d::Vec2& at : places) {
        Property* item = Property::create(2, 5);
        item->setPosition(at);
        layer_->addChild(item, Property::kZOrder, Property::kTag);
        // Eaten crystals leave the layer, so each is retained until its flags have been read.
        item->retain();
        items.push_back(item);
    }
    steps(48);  // the burst; pullable from 0.8 s on
    // The pull size reaches 480 sideways and 800 up and down, instead of 50 and 75 without the
    // magnet.
    for (Property* item : items) EXPECT_EQ(item->getStarPullSize(), s2d::Size(960, 1600));
    steps(30);
    for (Property* item : items) {
        EXPECT_TRUE(item->isCounted());
        EXPECT_TRUE(item->isEaten());
        EXPECT_FALSE(item->isActive());
        item->release();
    }
    EXPECT_EQ(config()->getDiamondCount(), crystals + 4);
}

TEST_F(PickupTest, WithoutTheMagnetAFarCrystalKeepsFallingUntilItLeaves) {
    const int crystals = config()->getDiamondCount();
    Property* item = Property::create(0, 5);
    item->setPosition(400, 760);
    layer_->addChild(item, Property::kZOrder, Property::kTag);
    item->retain();
    player_->setPosition(60, 700);
    // Four seconds of falling from y 760; the plane is 340 to the side, far beyond the reach of
    // 50.
    steps(240);
    EXPECT_FALSE(item->isActive());
    EXPECT_FALSE(item->isCounted());
    EXPECT_LT(item->getPositionY(), 0);
    EXPECT_EQ(item->getStarPullSize(), s2d::Size(100, 150));
    EXPECT_EQ(config()->getDiamondCount(), crystals);
    item->release();
}

}  // namespace

TEST_F(PickupTest, AShieldPickupAtTheMostChargesKeepsThem) {
    // One more charge would overflow a signed int, so the count has to stay where it is.
    store().setInt("safe_count", INT_MAX);
    itemOnPlane(3)->updateAbilityProperty();
    EXPECT_EQ(config()->getSafeCount(), INT_MAX);
}
