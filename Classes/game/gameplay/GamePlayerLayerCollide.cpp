// The battle layer's collision pass: contacts between player bullets and enemies, enemy bodies
// and the plane, enemy bullets and the plane, and, during the rampage, player bullets and
// enemy bullets; bullets and enemies that left the play area are retired. Damage goes through
// each unit's hurt(); the removal pass later in the same frame takes the spent units away.
#include <vector>

#include "game/constants/Config.h"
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

// The bullets of `list` in order, up to the first element that is not a bullet.
std::vector<BulletEntry> bulletsOf(const GlobalLists::List* list) {
    std::vector<BulletEntry> out;
    if (!list) return out;
    out.reserve(list->size());
    for (s2d::Node* node : *list) {
        auto* bullet = dynamic_cast<Bullet*>(node);
        if (!bullet) break;
        out.push_back({bullet, bullet->collideRect()});
    }
    return out;
}

}  // namespace

bool GamePlayerLayer::collide(UnitSprite* a, UnitSprite* b) {
    if (!a || !b) return false;
    return a->collideRect().intersectsRect(b->collideRect());
}

void GamePlayerLayer::checkIsCollide() {
    GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
    Player* plane = player;
    const std::vector<BulletEntry> playerBullets = bulletsOf(lists.playBullets());
    const std::vector<BulletEntry> enemyBullets = bulletsOf(lists.enemyBullets());

    // A. Every enemy against the player bullets, the plane's body and the keep rectangle.
    if (const GlobalLists::List* enemies = lists.enemyItems()) {
        const s2d::RefVector<s2d::Node> walk = *enemies;
        for (s2d::Node* node : walk) {
            auto* enemy = dynamic_cast<Enemy*>(node);
            if (!enemy) break;
            const s2d::Rect enemyBox = enemy->collideRect();
            for (const BulletEntry& b : playerBullets) {
                // A bullet spent by an earlier enemy takes no part any more.
                if (b.bullet->getHPValue() < 1) continue;
                if (enemyBox.intersectsRect(b.box)) {
                    enemy->hurt(b.bullet->getPower());
                    b.bullet->hurt(1);
                } else if (!b.box.intersectsRect(bulletKeepRect)) {
                    b.bullet->hurt(1);
                }
            }
            if (plane && enemyBox.intersectsRect(plane->collideRect()) && !plane->getSafeState()) {
                enemy->hurt(kBodyDamageToEnemy);
                plane->hurt(kBodyDamageToPlayer);
            }
            if (!enemyKeepRect.containsPoint(enemy->getPosition())) {
                enemy->setIsRelease(true);
                enemy->setDisappear();
            }
        }
    }

    // B. Player bullets that left the area, also when there are no enemies.
    for (const BulletEntry& b : playerBullets) {
        if (b.bullet->getHPValue() < 1) continue;
        if (!b.box.intersectsRect(bulletKeepRect)) b.bullet->hurt(1);
    }

    // C. Enemy bullets against the plane, the rampage bullets and the keep rectangle.
    for (const BulletEntry& f : enemyBullets) {
        if (f.bullet->getHPValue() < 1) continue;
        const bool hit = plane && plane->isActive() && f.box.intersectsRect(plane->collideRect());
        if (hit) {
            f.bullet->hurt(1);
            if (Config::sharedConfig()->getSafeCount() > 0) {
                clickedSafeBtn();  // the shield takes the hit
            } else {
                plane->hurt(f.bullet->getPower());
            }
        } else if (f.box.intersectsRect(bulletKeepRect)) {
            if (plane && plane->getBulletState() >= kRampageState) {
                for (const BulletEntry& b : playerBullets) {
                    if (b.bullet->getHPValue() < 1) continue;
                    if (!f.box.intersectsRect(b.box)) continue;
                    b.bullet->hurt(1);
                    f.bullet->hurt(1);
                }
            }
        } else {
            f.bullet->hurt(1);
        }
    }
}
