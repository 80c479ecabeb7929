// The battle's collision pass, in its order: player bullets against enemies, bodies against the
// plane, enemies leaving the keep rectangle, player bullets leaving theirs, enemy bullets
// against the plane (and the shield), rampage bullets against enemy bullets.
#include <gtest/gtest.h>

#include <vector>

#include "test_battle_fixture.h"

namespace {

class Collide : public BattleFixture {};

TEST_F(Collide, CollideNeedsTwoUnitsAndCountsTouchingEdges) {
    s2d::RefPtr<Bullet> a = addBullet({100, 100}, 1, false, 10, 10);  // box (95, 100)-(105, 110)
    s2d::RefPtr<Bullet> b = addBullet({110, 110}, 1, false, 10, 10);  // box (105, 110)-(115, 120)
    s2d::RefPtr<Bullet> c = addBullet({111, 110}, 1, false, 10, 10);
    EXPECT_TRUE(GamePlayerLayer::collide(a.get(), b.get()));
    EXPECT_FALSE(GamePlayerLayer::collide(a.get(), c.get()));
    EXPECT_FALSE(GamePlayerLayer::collide(a.get(), nullptr));
    EXPECT_FALSE(GamePlayerLayer::collide(nullptr, a.get()));
}

TEST_F(Collide, BulletDamageAndTheEnemysEnd) {
    // Power against hit points: the enemy is spent only below 0, and it scores once.
    const struct {
        int power, hp;
        int left;
        bool removed;
    } cases[] = {{30, 20, -10, true}, {20, 20, 0, false}, {5, 20, 15, false}};
    for (const auto& c : cases) {
        readyPlane();
        const int score = Config::sharedConfig()->getScoreValue();
        const int kills = Config::sharedConfig()->getKillEnemyCount();
        s2d::RefPtr<Enemy> enemy = addEnemy({60, 500}, c.hp);
        s2d::RefPtr<Bullet> bullet = addBullet({60, 510}, c.power, false);
        layer->checkIsCollide();
        EXPECT_EQ(enemy->getHP(), c.left) << c.power << " on " << c.hp;
        EXPECT_EQ(bullet->getHPValue(), 0) << "a bullet is spent by its first hit";
        step(2);
        EXPECT_EQ(onLayer(enemy.get()), !c.removed) << c.power << " on " << c.hp;
        EXPECT_FALSE(onLayer(bullet.get()));
        EXPECT_EQ(Config::sharedConfig()->getScoreValue() - score, c.removed ? 50 : 0);
        EXPECT_EQ(Config::sharedConfig()->getKillEnemyCount() - kills, c.removed ? 1 : 0);
        step(2);
        EXPECT_EQ(Config::sharedConfig()->getScoreValue() - score, c.removed ? 50 : 0)
            << "the score is given once";
        if (onLayer(enemy.get())) enemy->setDisappear();
        step(1);
    }
}

TEST_F(Collide, OneBulletOverTwoEnemiesHitsOnlyTheFirst) {
    // The bullet has one hit point: spent on the first enemy of "enemy_items", it takes no
    // part in the walk for the second.
    readyPlane();
    s2d::RefPtr<Enemy> first = addEnemy({60, 500}, 100);
    s2d::RefPtr<Enemy> second = addEnemy({70, 500}, 100);
    s2d::RefPtr<Bullet> bullet = addBullet({65, 510}, 30, false);
    layer->checkIsCollide();
    EXPECT_EQ(first->getHP(), 70);
    EXPECT_EQ(second->getHP(), 100);
    EXPECT_EQ(bullet->getHPValue(), 0);
}

TEST_F(Collide, AnEnemyOffScreenTakesNoDamage) {
    readyPlane();
    s2d::RefPtr<Enemy> above = addEnemy({60, 810}, 100);
    s2d::RefPtr<Bullet> bullet = addBullet({60, 815}, 30, false);
    layer->checkIsCollide();
    EXPECT_EQ(above->getHP(), 100);
    EXPECT_EQ(bullet->getHPValue(), 0) << "the bullet is spent all the same";
}

TEST_F(Collide, EnemiesLeavingTheKeepRectangleAreRetiredWithoutScore) {
    // (-500, -650, 480 + 1000, 800 + 1150): the border itself is inside.
    EXPECT_EQ(layer->getEnemyKeepRect(), s2d::Rect(-500, -650, 1480, 1950));
    const struct {
        s2d::Vec2 at;
        bool retired;
    } cases[] = {
        {{-500, 400}, false}, {{-501, 400}, true}, {{980, 400}, false},  {{981, 400}, true},
        {{240, -650}, false}, {{240, -651}, true}, {{240, 1300}, false}, {{240, 1301}, true},
    };
    readyPlane();
    const int score = Config::sharedConfig()->getScoreValue();
    for (const auto& c : cases) {
        s2d::RefPtr<Enemy> enemy = addEnemy(c.at, 10);
        layer->checkIsCollide();
        EXPECT_EQ(enemy->getIsRelease(), c.retired) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(enemy->isActive(), !c.retired) << c.at.x << ", " << c.at.y;
        step(1);
        EXPECT_EQ(onLayer(enemy.get()), !c.retired);
        if (!c.retired) {
            enemy->setIsRelease(true);
            enemy->setDisappear();
            step(1);
        }
    }
    EXPECT_EQ(Config::sharedConfig()->getScoreValue(), score);
}

TEST_F(Collide, BulletsLeavingTheirKeepRectangleAreSpent) {
    // (-100, -100, 480 + 200, 800 + 200); a bullet's box (x - 5, y, 10, 10) that still
    // touches it is kept. Player bullets are spent also with no enemy on the field.
    EXPECT_EQ(layer->getBulletKeepRect(), s2d::Rect(-100, -100, 680, 1000));
    const struct {
        s2d::Vec2 at;
        bool spent;
    } cases[] = {
        {{240, 900}, false},  {{240, 901}, true},  {{240, -110}, false}, {{240, -111}, true},
        {{-105, 400}, false}, {{-106, 400}, true}, {{585, 400}, false},  {{586, 400}, true},
    };
    readyPlane();
    layer->getShip()->setPosition(240, 150);
    for (const auto& c : cases) {
        for (bool enemy : {false, true}) {
            s2d::RefPtr<Bullet> bullet = addBullet(c.at, 1, enemy);
            layer->checkIsCollide();
            EXPECT_EQ(bullet->getHPValue() < 1, c.spent)
                << (enemy ? "enemy" : "player") << " bullet at " << c.at.x << ", " << c.at.y;
            bullet->destroy();
        }
    }
}

TEST_F(Collide, BodyContactUnlessTheShieldRingIsUp) {
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);  // box (223, 170, 35, 50)
    {
        p->setSafeState(true);
        s2d::RefPtr<Enemy> enemy = addEnemy({240, 180}, 1000);
        layer->checkIsCollide();
        EXPECT_EQ(enemy->getHP(), 1000);
        EXPECT_TRUE(p->isActive());
        enemy->setDisappear();
        step(1);
    }
    quietField();
    p->setSafeState(false);
    const int hp = p->getPlayerHp();
    s2d::RefPtr<Enemy> enemy = addEnemy({240, 180}, 1000);
    layer->checkIsCollide();
    EXPECT_EQ(enemy->getHP(), 200);
    EXPECT_EQ(p->getPlayerHp(), hp - 80);
    EXPECT_FALSE(p->isActive()) << "no shield charge left: the contact is fatal";
}

class CollideWithShield : public BattleFixture {
protected:
    void presetSettings() override {
        BattleFixture::presetSettings();
        store().setInt("safe_count", 1);
    }
};

// Every contact the pass acts on against the plane is told with both boxes as the pass saw
// them (the campaign run checks each against the plane's hit box); a miss tells nothing. (A
// shield charge keeps the plane in play from one contact to the next.)
TEST_F(CollideWithShield, ContactsAgainstThePlaneAreToldWithBothBoxes) {
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);
    p->setSafeState(false);
    std::vector<GamePlayerLayer::PlaneContact> told;
    GamePlayerLayer::setPlaneContactWatch(
        [&](const GamePlayerLayer::PlaneContact& c) { told.push_back(c); });
    s2d::RefPtr<Bullet> far = addBullet({100, 600}, 50, true);
    s2d::RefPtr<Enemy> farEnemy = addEnemy({400, 600}, 1000);
    layer->checkIsCollide();
    EXPECT_TRUE(told.empty());

    s2d::RefPtr<Enemy> ram = addEnemy({240, 180}, 1000);
    const s2d::Rect planeBox = p->collideRect();
    layer->checkIsCollide();
    ASSERT_TRUE(p->isActive());
    ASSERT_EQ(told.size(), 1u);
    ram->setPosition(400, 600);  // out of the way of the next pass
    s2d::RefPtr<Bullet> shot = addBullet({240, 180}, 50, true);
    layer->checkIsCollide();
    GamePlayerLayer::setPlaneContactWatch(nullptr);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].body);
    EXPECT_EQ(told[0].unit, s2d::Rect(220, 180, 40, 40)) << "the ram's box where it hit";
    EXPECT_EQ(told[0].plane, planeBox);
    EXPECT_FALSE(told[1].body);
    EXPECT_EQ(told[1].unit, shot->collideRect());
    EXPECT_EQ(told[1].plane, planeBox);
}

TEST_F(CollideWithShield, AShieldChargeTakesTheBulletAndTurnsBulletsToCrystals) {
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);
    const int hp = p->getPlayerHp();
    s2d::RefPtr<Bullet> hit = addBullet({240, 180}, 50, true);
    s2d::RefPtr<Bullet> far = addBullet({100, 600}, 50, true);
    const int items = countTag(GamePlayerLayer::kTagItem);
    layer->checkIsCollide();
    EXPECT_EQ(hit->getHPValue(), -1) << "spent by the hit, then once more by the blast";
    EXPECT_EQ(far->getHPValue(), 0) << "the shield blast takes every enemy bullet";
    EXPECT_EQ(Config::sharedConfig()->getSafeCount(), 0) << "the charge is spent";
    EXPECT_EQ(p->getPlayerHp(), hp);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(countTag(GamePlayerLayer::kTagItem) - items, 2) << "a crystal per enemy bullet";
}

TEST_F(Collide, WithoutChargesABulletIsFatalAfterTheFirstTwoSeconds) {
    // During the first 2 s of its life the plane takes nothing.
    seconds(1.0f);
    quietField();
    Player* p = plane();
    ASSERT_FALSE(p->getCanBeHurt());
    p->setSafeState(false);
    s2d::RefPtr<Bullet> early = addBullet(p->getPosition() + s2d::Vec2(0, 30), 50, true);
    layer->checkIsCollide();
    EXPECT_EQ(early->getHPValue(), 0);
    EXPECT_TRUE(p->isActive());

    readyPlane();
    p = plane();
    p->setSafeState(false);
    s2d::RefPtr<Bullet> late = addBullet(p->getPosition() + s2d::Vec2(0, 30), 50, true);
    layer->checkIsCollide();
    EXPECT_EQ(late->getHPValue(), 0);
    EXPECT_FALSE(p->isActive());
}

TEST_F(Collide, RampageBulletsCancelEnemyBullets) {
    // An enemy bullet over two player bullets: in the rampage (weapon state 4) it loses 2 and
    // each player bullet 1; below it nothing happens.
    for (int state : {3, 4}) {
        readyPlane();
        Player* p = plane();
        p->setPosition(400, 150);
        while (p->getBulletState() != state) {
            if (p->getBulletState() < state)
                p->pushBulletBox(p->getBulletState() + 1);
            else
                p->popBulletBox();
        }
        quietField();
        s2d::RefPtr<Bullet> enemy = addBullet({100, 500}, 10, true);
        s2d::RefPtr<Bullet> a = addBullet({100, 505}, 10, false);
        s2d::RefPtr<Bullet> b = addBullet({104, 495}, 10, false);
        layer->checkIsCollide();
        EXPECT_EQ(enemy->getHPValue(), state == 4 ? -1 : 1) << "weapon state " << state;
        EXPECT_EQ(a->getHPValue(), state == 4 ? 0 : 1) << "weapon state " << state;
        EXPECT_EQ(b->getHPValue(), state == 4 ? 0 : 1) << "weapon state " << state;
        for (Bullet* x : {enemy.get(), a.get(), b.get()})
            if (onLayer(x)) x->destroy();
    }
}

TEST_F(Collide, EnemiesTakeTheBulletsBeforeTheRampageCancelsAny) {
    // A player bullet over an enemy and an enemy bullet at once: the enemy pass comes first,
    // so the bullet is spent on the enemy and the enemy bullet flies on.
    readyPlane();
    Player* p = plane();
    p->setPosition(400, 150);
    while (p->getBulletState() < 4) p->pushBulletBox(p->getBulletState() + 1);
    quietField();
    s2d::RefPtr<Enemy> enemy = addEnemy({100, 500}, 100);
    s2d::RefPtr<Bullet> shot = addBullet({100, 505}, 30, false);
    s2d::RefPtr<Bullet> enemyShot = addBullet({100, 510}, 10, true);
    layer->checkIsCollide();
    EXPECT_EQ(enemy->getHP(), 70);
    EXPECT_EQ(shot->getHPValue(), 0);
    EXPECT_EQ(enemyShot->getHPValue(), 1);
}

TEST_F(CollideWithShield, TwoBulletsOnThePlaneSpendOneCharge) {
    // The first bullet's shield use hurts every enemy bullet, so the second no longer counts.
    store().setInt("safe_count", 2);
    readyPlane();
    Player* p = plane();
    p->setPosition(240, 150);
    s2d::RefPtr<Bullet> first = addBullet({235, 180}, 50, true);
    s2d::RefPtr<Bullet> second = addBullet({245, 190}, 50, true);
    layer->checkIsCollide();
    EXPECT_EQ(Config::sharedConfig()->getSafeCount(), 1);
    EXPECT_LT(second->getHPValue(), 1);
    EXPECT_TRUE(p->isActive());
}

}  // namespace
