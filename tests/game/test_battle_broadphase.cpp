// The collision pass's broad phase: the grid lookup must give the very hits, in the very order,
// of walking every pair. Random battles are played twice from the same seed, once walking every
// pair and once through the grid; every contact and every unit's state must agree. The grid's
// own queries are checked against a plain scan of the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/gameplay/CollisionGrid.h"
#include "scene2d/core/Random.h"
#include "test_battle_fixture.h"

namespace {

// --- the grid alone ---

TEST(CollisionGridQuery, GivesEveryIntersectingBoxInIndexOrderOnce) {
    const s2d::Rect area(-100, -100, 680, 1000);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-300, 900), size(-20, 150);
    for (float cell : {1.0f, 13.0f, 48.0f, 2000.0f}) {
        CollisionGrid grid;
        grid.reset(area, cell);
        std::vector<s2d::Rect> boxes;
        for (int i = 0; i < 300; ++i) {
            // Some boxes on cell borders exactly, some far outside the area, some of no size.
            s2d::Rect r(coord(rng), coord(rng), size(rng), size(rng));
            if (i % 7 == 0) r.origin.x = area.origin.x + cell * static_cast<float>(i % 11);
            if (i % 13 == 0) r.size = s2d::Size(0, 0);
            if (i % 17 == 0) r.origin.y = 5000;
            boxes.push_back(r);
            grid.insert(i, r);
        }
        const std::vector<int> extra{3, 150, 299};
        std::vector<int> found;
        for (int q = 0; q < 200; ++q) {
            const s2d::Rect box(coord(rng), coord(rng), size(rng), size(rng));
            grid.query(box, extra, found);
            EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << cell;
            EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << cell;
            for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
                const bool listed = std::binary_search(found.begin(), found.end(), i);
                if (box.intersectsRect(boxes[static_cast<size_t>(i)])) {
                    EXPECT_TRUE(listed) << "box " << i << " meets the query, cell " << cell;
                }
            }
            for (int i : extra) EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i));
        }
    }
}

TEST(CollisionGridQuery, BoxesOfNoNumberLandInTheGridWithoutHarm) {
    CollisionGrid grid;
    grid.reset(s2d::Rect(0, 0, 100, 100), 10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    grid.insert(0, s2d::Rect(nan, nan, 5, 5));
    grid.insert(1, s2d::Rect(-inf, 50, inf, 5));
    grid.insert(2, s2d::Rect(40, 40, 5, 5));
    std::vector<int> found;
    grid.query(s2d::Rect(38, 38, 4, 4), {}, found);
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), 2));
    grid.query(s2d::Rect(nan, 0, 1, 1), {}, found);  // asks the border cell, finds the NaN box
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), 0));
    EXPECT_EQ(grid.columns(), 10);
    EXPECT_EQ(grid.rows(), 10);
}

// --- the pass, both ways ---

// What a random battle holds, made from its seed alone.
struct Recipe {
    struct Unit {
        s2d::Vec2 at;
        int w, h, value, hp;
    };
    std::vector<Unit> enemies, playerBullets, enemyBullets;
    s2d::Vec2 plane;
    bool rampage = false;
};

Recipe makeRecipe(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto coord = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    // Positions over the screen and beyond both keep rectangles; a few on grid cell borders.
    auto place = [&]() {
        s2d::Vec2 p(coord(-200, 680), coord(-200, 1000));
        if (pick(0, 9) == 0) p = s2d::Vec2(coord(-700, 1200), coord(-900, 2000));
        if (pick(0, 5) == 0) p.x = -100 + 48.0f * static_cast<float>(pick(0, 14));
        if (pick(0, 5) == 0) p.y = -100 + 48.0f * static_cast<float>(pick(0, 20));
        return p;
    };
    Recipe r;
    // Dense clusters make many contacts: squeeze everything into a part of the screen at times.
    const int crowd = pick(0, 2);
    for (int i = pick(0, 40); i > 0; --i)
        r.enemies.push_back({place(), pick(10, 120), pick(10, 120), 0, pick(1, 300)});
    for (int i = pick(0, 500); i > 0; --i) {
        s2d::Vec2 at = place();
        if (crowd) at = s2d::Vec2(coord(100, 300), coord(300, 600));
        r.playerBullets.push_back({at, pick(-4, 40), pick(-4, 40), pick(1, 60), pick(1, 3)});
    }
    for (int i = pick(0, 500); i > 0; --i) {
        s2d::Vec2 at = place();
        if (crowd == 2) at = s2d::Vec2(coord(100, 300), coord(300, 600));
        r.enemyBullets.push_back({at, pick(1, 30), pick(1, 30), pick(1, 20), pick(1, 2)});
    }
    r.plane = s2d::Vec2(coord(20, 460), coord(20, 780));
    r.rampage = pick(0, 3) != 0;
    return r;
}

// Everything the pass can change, as text: one line per unit.
struct Battle {
    std::vector<s2d::RefPtr<Enemy>> enemies;
    std::vector<s2d::RefPtr<Bullet>> playerBullets, enemyBullets;
};

class BroadPhase : public BattleFixture {
protected:
    void TearDown() override {
        CollisionGrid::setEnabled(true);
        CollisionGrid::setTrace(nullptr);
        BattleFixture::TearDown();
    }

    // A fresh battle layer in place of the old one.
    void restart(uint32_t seed) {
        s2d::setRandomSeed(seed);
        scene = s2d::Scene::create();
        layer = GamePlayerLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer, GameScene::kLayerZ, GameScene::kLayerTag);
        s2d::Director::getInstance()->replaceScene(scene);
        step();
    }

    Battle build(const Recipe& r) {
        Battle b;
        plane()->setPosition(r.plane);
        if (r.rampage) plane()->pushBulletBox(4);
        for (const Recipe::Unit& u : r.enemies)
            b.enemies.emplace_back(addEnemy(u.at, u.hp, u.w, u.h));
        for (const Recipe::Unit& u : r.playerBullets) {
            b.playerBullets.emplace_back(addBullet(u.at, u.value, false, u.w, u.h));
            b.playerBullets.back()->hurt(1 - u.hp);  // more than one hit point
        }
        for (const Recipe::Unit& u : r.enemyBullets) {
            b.enemyBullets.emplace_back(addBullet(u.at, u.value, true, u.w, u.h));
            b.enemyBullets.back()->hurt(1 - u.hp);
        }
        return b;
    }

    int scoreBase = 0;

    std::string state(const Battle& b) {
        std::ostringstream out;
        for (const auto& e : b.enemies)
            out << "enemy " << e->getHP() << ' ' << e->isActive() << ' ' << e->getIsRelease() << ' '
                << onLayer(e.get()) << '\n';
        for (const auto& list : {&b.playerBullets, &b.enemyBullets})
            for (const auto& x : *list)
                out << "bullet " << x->getHPValue() << ' ' << x->isActive() << ' '
                    << onLayer(x.get()) << '\n';
        if (plane())
            out << "plane " << plane()->getPlayerHp() << ' ' << plane()->isActive() << '\n';
        // The score since the battle was built: the last layer's leftovers may still score.
        out << "config " << Config::sharedConfig()->getScoreValue() - scoreBase << ' '
            << Config::sharedConfig()->getLifeCount() << ' ' << layer->getChildrenCount() << '\n';
        return out.str();
    }

    // The recipe played: one pass, then three whole frames (collisions and removals).
    struct Outcome {
        std::vector<CollisionGrid::Hit> hits;
        std::vector<std::string> states;
    };
    Outcome play(uint32_t seed, const Recipe& r, bool grid) {
        Outcome o;
        restart(seed);
        readyPlane();
        if (!plane()) return o;
        Battle b = build(r);
        scoreBase = Config::sharedConfig()->getScoreValue();
        CollisionGrid::setEnabled(grid);
        CollisionGrid::setTrace(&o.hits);
        layer->checkIsCollide();
        o.states.push_back(state(b));
        for (int i = 0; i < 3; ++i) {
            step();
            o.states.push_back(state(b));
        }
        CollisionGrid::setTrace(nullptr);
        for (const auto& e : b.enemies)
            if (onLayer(e.get())) e->setDisappear();
        return o;
    }
};

TEST_F(BroadPhase, TheGridGivesTheHitsOfEveryPairInTheirOrder) {
    std::vector<int> seen(7, 0);
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        const Recipe recipe = makeRecipe(seed);
        const Outcome pairs = play(seed, recipe, false);
        const Outcome grid = play(seed, recipe, true);
        ASSERT_FALSE(pairs.states.empty()) << "seed " << seed << ": no plane";
        ASSERT_EQ(pairs.hits.size(), grid.hits.size()) << "seed " << seed;
        for (size_t i = 0; i < pairs.hits.size(); ++i) {
            ASSERT_TRUE(pairs.hits[i] == grid.hits[i])
                << "seed " << seed << ", contact " << i << ": kind "
                << static_cast<int>(pairs.hits[i].contact) << " " << pairs.hits[i].first << "/"
                << pairs.hits[i].second << " against kind "
                << static_cast<int>(grid.hits[i].contact) << " " << grid.hits[i].first << "/"
                << grid.hits[i].second;
            ++seen[static_cast<size_t>(pairs.hits[i].contact)];
        }
        ASSERT_EQ(pairs.states.size(), grid.states.size());
        for (size_t i = 0; i < pairs.states.size(); ++i)
            EXPECT_EQ(pairs.states[i], grid.states[i]) << "seed " << seed << ", after pass " << i;
    }
    // The battles reach every kind of contact, so each branch of the pass was compared.
    for (size_t kind = 0; kind < seen.size(); ++kind) {
        EXPECT_GT(seen[kind], 0) << "no contact of kind " << kind;
    }
}

}  // namespace
