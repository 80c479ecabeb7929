#pragma once
// What the wave scheduler needs from the battle: the enemy manager, the enemies' state and
// the boss warning and bar. The battle layer implements it; tests use a fake. Main thread,
// called from WaveScheduler::triggerTimer only.
class WaveSchedulerDelegate {
public:
    virtual ~WaveSchedulerDelegate() = default;
    // Places enemy `index` (enemy index = record index) at (bornX, bornY); its path starts
    // after `delay` seconds (EnemyManager::loadEnemy; `unused` is passed as 0).
    virtual void loadEnemy(int index, float bornX, float bornY, int unused, float delay) = 0;
    // Whether enemy `index` is still active (false for an index without an enemy).
    virtual bool isEnemyActive(int index) = 0;
    // Whether any of enemies 0 ... count - 1 is active: isEnemyActive asked in index order
    // until one is. A delegate that knows the answer at once may say it.
    virtual bool anyEnemyActive(int count) {
        for (int i = 0; i < count; ++i)
            if (isEnemyActive(i)) return true;
        return false;
    }
    // Looks through the placed enemies in order and takes the last whose isBoss is true as
    // the current boss; gives its id (enemy_type). False when no placed enemy is a boss.
    virtual bool findPlacedBoss(int* bossId) = 0;
    // Starts the boss warning (alarm and animation).
    virtual void startBossWarning() = 0;
    // Makes the boss health bar visible; called on every step while a boss is present.
    virtual void showBossBar() = 0;
};
