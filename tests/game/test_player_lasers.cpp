// The plane's side of its lasers: the tag lists, which lasers are aimed for each plane,
// shortening to an enemy and back, visibility with firing, and the end of a rampage that
// never put its laser on.
#include <gtest/gtest.h>

#include "game/sprites/Laser.h"
#include "test_player_fixture.h"

namespace {

// An enemy stand-in: a 40 x 40 box centred on its position.
class FakeEnemy : public UnitSprite {
public:
    S2D_CREATE_FUNC(FakeEnemy)
    void destroy() override {}
    void hurt(int) override {}
    s2d::Rect collideRect() const override {
        return s2d::Rect(getPositionX() - 20, getPositionY() - 20, 40, 40);
    }
    bool isActive() const override { return alive; }
    bool alive = true;
};

class PlayerLaserTest : public PlayerFixture {
protected:
    FakeEnemy* addEnemy(s2d::Vec2 at) {
        FakeEnemy* e = FakeEnemy::create();
        e->setPosition(at);
        stage_->addChild(e);
        config()->getGlobalLists().enemyItems()->pushBack(e);
        return e;
    }
    static float height(Laser* l) { return l->getCurrentSize().height; }
};

TEST_F(PlayerLaserTest, TagsGoToTheirListsOnce) {
    Player* p = makePlane(2);
    ASSERT_NE(p, nullptr);
    p->addLaser(2, 0.4f, s2d::Vec2(0, 0), 351);
    p->addLaser(2, 0.4f, s2d::Vec2(0, 0), 351);
    p->addLaser(2, 0.4f, s2d::Vec2(-40, 0), 400);
    p->addLaser(2, 0.4f, s2d::Vec2(0, 0), 349);  // below 350: in no list
    EXPECT_EQ(p->getLaserTags(), std::vector<int>{351});
    EXPECT_EQ(p->getLaserTags2(), std::vector<int>{400});
    EXPECT_NE(p->getChildByTag(349), nullptr);
}

TEST_F(PlayerLaserTest, AnEnemyInTheBeamShortensTheAimedLasers) {
    struct Case {
        int plane;
        std::vector<int> aimed, notAimed;
    } cases[] = {
        {0, {350}, {351}},  // planes 0 and 1 aim only their laser 350
        {1, {350}, {400}},
        {3, {350, 400}, {}},  // planes 2 and 3 aim every listed laser
        {2, {351, 401}, {}},
    };
    const s2d::Vec2 at(240, 300);
    for (const Case& c : cases) {
        stage_->removeAllChildren();
        config()->getGlobalLists().recreate();
        Player* p = makePlane(c.plane, at);
        ASSERT_NE(p, nullptr);
        p->setShoot(false);
        for (int tag : c.aimed) p->addLaser(0, 1.0f, s2d::Vec2(0, 0), tag);
        for (int tag : c.notAimed) p->addLaser(0, 1.0f, s2d::Vec2(0, 0), tag);
        // Let the lasers measure themselves.
        for (s2d::Node* n : p->getChildren())
            if (Laser* l = dynamic_cast<Laser*>(n)) l->update(1.0f / 60);
        Laser* first = dynamic_cast<Laser*>(p->getChildByTag(c.aimed[0]));
        ASSERT_NE(first, nullptr);
        ASSERT_GT(height(first), 0.0f);

        // Halfway up the full-length beam.
        float above = first->collideRect().size.height / 2;
        FakeEnemy* e = addEnemy(s2d::Vec2(at.x + 10, at.y + above));
        p->update(1.0f / 60);
        EXPECT_TRUE(p->getLaserAttackEnmey()) << c.plane;
        for (int tag : c.aimed) {
            Laser* l = dynamic_cast<Laser*>(p->getChildByTag(tag));
            EXPECT_FLOAT_EQ(l->getScaleRateY(), above / height(l)) << c.plane << " " << tag;
            EXPECT_LT(l->getScaleRateY(), 3.5f);
        }
        for (int tag : c.notAimed)
            EXPECT_FLOAT_EQ(dynamic_cast<Laser*>(p->getChildByTag(tag))->getScaleRateY(), 3.5f);

        // The enemy gone from the list: back to full length at the next frame.
        config()->getGlobalLists().enemyItems()->eraseObject(e);
        p->update(1.0f / 60);
        EXPECT_FALSE(p->getLaserAttackEnmey());
        for (int tag : c.aimed)
            EXPECT_FLOAT_EQ(dynamic_cast<Laser*>(p->getChildByTag(tag))->getScaleRateY(), 3.5f);
    }
}

TEST_F(PlayerLaserTest, EnemiesBelowOrBesideTheBeamAreNotReached) {
    const s2d::Vec2 at(240, 300);
    Player* p = makePlane(3, at);
    ASSERT_NE(p, nullptr);
    p->setShoot(false);
    p->addLaser(0, 1.0f, s2d::Vec2(0, 0), 350);
    dynamic_cast<Laser*>(p->getChildByTag(350))->update(1.0f / 60);
    addEnemy(s2d::Vec2(at.x, at.y - 50));        // below
    addEnemy(s2d::Vec2(at.x - 100, at.y + 40));  // far to the left of the centre line
    p->update(1.0f / 60);
    EXPECT_FALSE(p->getLaserAttackEnmey());
    EXPECT_FLOAT_EQ(dynamic_cast<Laser*>(p->getChildByTag(350))->getScaleRateY(), 3.5f);
}

TEST_F(PlayerLaserTest, LasersShowOnlyWhileFiring) {
    writeBulletFile(2, std::vector<int>(8, 1000));
    Player* p = makePlane(2);
    ASSERT_NE(p, nullptr);
    p->addLaser(2, 0.2f, s2d::Vec2(0, 0), 350);
    p->addLaser(2, 0.4f, s2d::Vec2(40, 0), 401);
    for (bool firing : {false, true, false}) {
        p->setShoot(firing);
        p->update(1.0f / 60);
        EXPECT_EQ(p->getChildByTag(350)->isVisible(), firing);
        EXPECT_EQ(p->getChildByTag(401)->isVisible(), firing);
    }
}

TEST_F(PlayerLaserTest, ARampageThatNeverFiredEndsWithoutLasersToDrop) {
    store().setInt("skill_update_1", 6);
    for (int plane : {0, 2}) {
        Player* p = runningPlane(plane);
        ASSERT_NE(p, nullptr);
        p->setShoot(false);
        p->setTimerBaoZouMax(1);
        p->pushBulletBox(4);
        for (int i = 0; i < 300 && p->getBulletState() == 4; ++i) step();
        EXPECT_EQ(p->getBulletState(), 3) << plane;
        EXPECT_TRUE(p->getLaserTags().empty());
        p->removeFromParent();
    }
}

}  // namespace
