#pragma once
// Turns the stage's enemy list into enemy units, all made at battle set-up (hidden and
// frozen), and, when the wave scheduler releases one, puts it on the battle layer (z 10,
// tag 800), into "enemy_items", and flies it along its movement path (EnemyPaths). Owned by
// the battle layer, made after the layer's unit lists exist and destroyed with it. Main
// thread only.
#include <vector>

#include "game/gameplay/EnemyParams.h"
#include "scene2d/core/Ref.h"

class BulletReader;
class Enemy;

namespace s2d {
class Node;
}

class EnemyManager {
public:
    static constexpr int kEnemyTag = 800;
    static constexpr int kEnemyZ = 10;

    // Makes one enemy per record, in list order, from "scripts/enemy_bs.d" read and parsed
    // once. `gameLayer` is the battle layer (not owned); null is a mistake (assertion log
    // "game layer must be non-null"), the enemies are still made but never placed.
    EnemyManager(s2d::Node* gameLayer, const std::vector<EnemyParams_1>& records);
    // The same with that file already read and parsed.
    EnemyManager(s2d::Node* gameLayer, const std::vector<EnemyParams_1>& records,
                 const BulletReader& bullets);
    EnemyManager(s2d::Node* gameLayer, int count, const EnemyParams_1* records);
    // Releases every enemy of the stage and takes them out of "enemy_items".
    ~EnemyManager();
    EnemyManager(const EnemyManager&) = delete;
    EnemyManager& operator=(const EnemyManager&) = delete;

    // Enemy i is the enemy of record i ("enemys"); null outside the list. Transient pointer:
    // the manager owns it.
    Enemy* getEnemyAtIndex(int i) const;
    int getEnemysSize() const { return static_cast<int>(enemys.size()); }

    // Nothing for index -1; otherwise remembers the born position and places the enemy.
    void loadEnemy(int index, float bornX, float bornY, int unused, float delay);
    // Shows enemy `index` at (bornX, bornY), adds it to the layer and to "enemy_items" and
    // starts its path after `delay` seconds. Nothing for an index without an enemy or one
    // already placed. `unused` is ignored.
    void addEnemyToGameLayer(int index, float bornX, float bornY, int unused, float delay);

    // --- path hooks, called with the enemy node ---
    // The path left the screen: the enemy is released (no score) and inactive.
    static void destroyCallBack(s2d::Node* enemy);
    // The path holds here; nothing to do.
    static void transformActionCallBack(s2d::Node* enemy);
    // The endless sway of types 14 and 15.
    static void repeatAction1(s2d::Node* enemy);

    int getLastBornX() const { return lastBornX; }
    int getLastBornY() const { return lastBornY; }

private:
    // One enemy per record, in list order.
    void makeEnemies(const BulletReader& bullets);

    s2d::Node* gameLayer;
    std::vector<EnemyParams_1> records;
    int lastBornX = 0, lastBornY = 0;
    // "enemys": index i holds the enemy of record i (null only where a set-up failed, so
    // the indices stay those of the records).
    std::vector<s2d::RefPtr<Enemy>> enemys;
};
