// The battle layer's collision pass: contacts between player bullets and enemies, enemy bodies
// and the plane, enemy bullets and the plane, and, during the rampage, player bullets and
// enemy bullets; bullets and enemies that left the play area are retired. Damage goes through
// each unit's hurt(); the removal pass later in the same frame takes the spent units away.
// A uniform grid over the bullets' keep rectangle (CollisionGrid) hands each enemy and each
// enemy bullet only the player bullets near it, in list order, so the hits and their order are
// those of walking every pair.
#include <functional>
#include <utility>
#include <vector>

#include "game/constants/Config.h"
#include "game/gameplay/CollisionGrid.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Enemy.h"
#include "game/sprites/Player.h"

namespace {

// Weapon state of the rampage: its bullets cancel enemy bullets.
constexpr int kRampageState = 4;

// One bullet of a list with its box, taken once per pass (a box does not change during it).
struct BulletEntry {
    Bullet* bullet;
    s2d::Rect box;
};

// The bullets of `list` in order, up to the first element that is not a bullet, into `out`.
void bulletsOf(const GlobalLists::List* list, std::vector<BulletEntry>& out) {
    out.clear();
    if (!list) return;
    out.reserve(list->size());
    const std::vector<s2d::Node*>& nodes = list->raw();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        s2d::prefetchAhead(nodes, i);
        Bullet* bullet = Bullet::from(nodes[i]);
        if (!bullet) break;
        out.push_back({bullet, bullet->collideRect()});
    }
}

std::function<void(const GamePlayerLayer::PlaneContact&)>& planeContactWatch() {
    static std::function<void(const GamePlayerLayer::PlaneContact&)> watch;
    return watch;
}

void tellPlaneContact(bool body, const s2d::Rect& unit, const s2d::Rect& plane) {
    if (planeContactWatch()) planeContactWatch()({body, unit, plane});
}

// The pass's two bullet tables, kept from frame to frame: a big battle's are hundreds of
// kilobytes, which a fresh allocation would map and fault in anew each frame.
struct BulletTables {
    std::vector<BulletEntry> player, enemy;
    bool inUse = false;
};

// Cells of the broad phase, design points: about two bullets or half an enemy wide.
constexpr float kGridCell = 48;

// The player bullets a box can meet, in list order: with the grid those sharing a cell with it
// and those outside the keep rectangle (every enemy spends them); without it, every one.
class Nearby {
public:
    Nearby(const std::vector<BulletEntry>& bullets, const s2d::Rect& keep)
        : bullets_(bullets), keep_(keep), useGrid_(CollisionGrid::enabled()) {}
    // Valid until the next call.
    const std::vector<int>& of(const s2d::Rect& box) {
        if (useGrid_) {
            if (!built_) build();
            grid().query(box, strays_, found_);
        } else if (found_.size() != bullets_.size()) {
            found_.resize(bullets_.size());
            for (size_t i = 0; i < found_.size(); ++i) found_[i] = static_cast<int>(i);
        }
        return found_;
    }

private:
    // The grid is filled on the first question only: most frames ask none during part C.
    void build() {
        built_ = true;
        grid().reset(keep_, kGridCell);
        for (size_t i = 0; i < bullets_.size(); ++i) {
            grid().insert(static_cast<int>(i), bullets_[i].box);
            if (!bullets_[i].box.intersectsRect(keep_)) strays_.push_back(static_cast<int>(i));
        }
    }
    static CollisionGrid& grid() {
        static CollisionGrid shared;  // keeps its cells' memory from frame to frame
        return shared;
    }
    const std::vector<BulletEntry>& bullets_;
    const s2d::Rect keep_;
    const bool useGrid_;
    bool built_ = false;
    std::vector<int> strays_;
    std::vector<int> found_;
};

}  // namespace

void GamePlayerLayer::setPlaneContactWatch(std::function<void(const PlaneContact&)> watch) {
    planeContactWatch() = std::move(watch);
}

bool GamePlayerLayer::collide(UnitSprite* a, UnitSprite* b) {
    if (!a || !b) return false;
    return a->collideRect().intersectsRect(b->collideRect());
}

void GamePlayerLayer::checkIsCollide() {
    GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
    Player* plane = player;
    static BulletTables kept;
    BulletTables fresh;  // only if a pass ever ran inside another
    BulletTables& tables = kept.inUse ? fresh : kept;
    tables.inUse = true;
    bulletsOf(lists.playBullets(), tables.player);
    bulletsOf(lists.enemyBullets(), tables.enemy);
    const std::vector<BulletEntry>& playerBullets = tables.player;
    const std::vector<BulletEntry>& enemyBullets = tables.enemy;
    Nearby nearby(playerBullets, bulletKeepRect);
    using Contact = CollisionGrid::Contact;

    // A. Every enemy against the player bullets, the plane's body and the keep rectangle.
    if (const GlobalLists::List* enemies = lists.enemyItems()) {
        const s2d::RefVector<s2d::Node> walk = *enemies;
        int e = 0;
        for (s2d::Node* node : walk) {
            auto* enemy = dynamic_cast<Enemy*>(node);
            if (!enemy) break;
            const s2d::Rect enemyBox = enemy->collideRect();
            for (int i : nearby.of(enemyBox)) {
                const BulletEntry& b = playerBullets[static_cast<size_t>(i)];
                // A bullet spent by an earlier enemy takes no part any more.
                if (b.bullet->getHPValue() < 1) continue;
                if (enemyBox.intersectsRect(b.box)) {
                    CollisionGrid::note(Contact::BulletOnEnemy, e, i);
                    enemy->hurt(b.bullet->getPower());
                    b.bullet->hurt(1);
                } else if (!b.box.intersectsRect(bulletKeepRect)) {
                    CollisionGrid::note(Contact::PlayerBulletOut, e, i);
                    b.bullet->hurt(1);
                }
            }
            if (plane && enemyBox.intersectsRect(plane->collideRect()) && !plane->getSafeState()) {
                CollisionGrid::note(Contact::BodyOnPlane, e, -1);
                tellPlaneContact(true, enemyBox, plane->collideRect());
                enemy->hurt(kBodyDamageToEnemy);
                plane->hurt(kBodyDamageToPlayer);
            }
            if (!enemyKeepRect.containsPoint(enemy->getPosition())) {
                CollisionGrid::note(Contact::EnemyOut, e, -1);
                enemy->setIsRelease(true);
                enemy->setDisappear();
            }
            ++e;
        }
    }

    // B. Player bullets that left the area, also when there are no enemies.
    for (size_t i = 0; i < playerBullets.size(); ++i) {
        const BulletEntry& b = playerBullets[i];
        if (b.bullet->getHPValue() < 1) continue;
        if (b.box.intersectsRect(bulletKeepRect)) continue;
        CollisionGrid::note(Contact::PlayerBulletOut, -1, static_cast<int>(i));
        b.bullet->hurt(1);
    }

    // C. Enemy bullets against the plane, the rampage bullets and the keep rectangle. The
    // plane's box is taken again only after a hit (the shield or the hit may move it).
    s2d::Rect planeBox = plane ? plane->collideRect() : s2d::Rect();
    // The bullets' own fields were read in list order when the tables were made; in a big
    // battle they have left the nearer caches since, so they are fetched some places ahead.
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < enemyBullets.size(); ++k) {
        if (k + kAhead < enemyBullets.size()) enemyBullets[k + kAhead].bullet->prefetchHot();
        const BulletEntry& f = enemyBullets[k];
        const int fi = static_cast<int>(k);
        if (f.bullet->getHPValue() < 1) continue;
        const bool hit = plane && plane->isActive() && f.box.intersectsRect(planeBox);
        if (hit) {
            CollisionGrid::note(Contact::BulletOnPlane, fi, -1);
            tellPlaneContact(false, f.box, planeBox);
            f.bullet->hurt(1);
            if (Config::sharedConfig()->getSafeCount() > 0) {
                clickedSafeBtn();  // the shield takes the hit
            } else {
                plane->hurt(f.bullet->getPower());
            }
            planeBox = plane->collideRect();
        } else if (f.box.intersectsRect(bulletKeepRect)) {
            if (plane && plane->getBulletState() >= kRampageState) {
                for (int i : nearby.of(f.box)) {
                    const BulletEntry& b = playerBullets[static_cast<size_t>(i)];
                    if (b.bullet->getHPValue() < 1) continue;
                    if (!f.box.intersectsRect(b.box)) continue;
                    CollisionGrid::note(Contact::BulletOnBullet, fi, i);
                    b.bullet->hurt(1);
                    f.bullet->hurt(1);
                }
            }
        } else {
            CollisionGrid::note(Contact::EnemyBulletOut, fi, -1);
            f.bullet->hurt(1);
        }
    }
    tables.inUse = false;
}
