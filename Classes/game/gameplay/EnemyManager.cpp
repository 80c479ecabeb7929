/*
 * Builds all enemies of a stage up front and later sends them out one at a time. Each record
 * becomes an enemy at the same index, and that index is what loadEnemy and addEnemyToGameLayer
 * take. Placing an enemy turns its own values and the born position into a path, and the path into
 * one action whose hooks call back into the static methods here. The destructor undoes the
 * registration in the shared enemy list.
 */
#include "game/gameplay/EnemyManager.h"

#include <string>

#include "game/constants/Config.h"
#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyPaths.h"
#include "game/sprites/Enemy.h"
#include "scene2d/actions/Action.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/runtime/Director.h"

EnemyManager::EnemyManager(s2d::Node* layer, const std::vector<EnemyParams_1>& list)
    : gameLayer(layer), records(list) {
    s2d::assertLog(gameLayer != nullptr, "game layer must be non-null");
    // The enemy bullet file is read and parsed once for the whole stage.
    std::string bytes;
    // The result is not checked: a missing file leaves the text empty, which the reader treats as
    // a file without definitions.
    BulletReader::readFile(BulletReader::kEnemyFileName, &bytes);
    makeEnemies(BulletReader(bytes, BulletReader::kEnemyFileName));
}

EnemyManager::EnemyManager(s2d::Node* layer, const std::vector<EnemyParams_1>& list,
                           const BulletReader& bullets)
    : gameLayer(layer), records(list) {
    s2d::assertLog(gameLayer != nullptr, "game layer must be non-null");
    makeEnemies(bullets);
}

void EnemyManager::makeEnemies(const BulletReader& bullets) {
    enemys.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        Enemy* e = Enemy::create(nullptr, records[i], bullets);
        // A failed enemy is still appended as null, since skipping it would shift the index of
        // every later one.
        s2d::assertLog(e != nullptr, "enemy " + std::to_string(i) + " could not be set up");
        enemys.emplace_back(e);
    }
}

// A null list or a count of 0 or less becomes an empty stage, so the pointer is not read in those
// cases.
EnemyManager::EnemyManager(s2d::Node* layer, int count, const EnemyParams_1* list)
    : EnemyManager(layer, list && count > 0 ? std::vector<EnemyParams_1>(list, list + count)
                                            : std::vector<EnemyParams_1>()) {}

EnemyManager::~EnemyManager() {
    // Only this stage's enemies leave "enemy_items": the lists may already be the next
    // battle's when this layer goes.
    if (GlobalLists::List* items = Config::sharedConfig()->getGlobalLists().enemyItems())
        for (const s2d::RefPtr<Enemy>& e : enemys)
            if (e) items->eraseObject(e.get());
    enemys.clear();
}

Enemy* EnemyManager::getEnemyAtIndex(int i) const {
    if (i < 0 || i >= getEnemysSize()) return nullptr;
    return enemys[static_cast<size_t>(i)].get();
}

void EnemyManager::loadEnemy(int index, float bornX, float bornY, int unused, float delay) {
    if (index == -1) return;
    // The position is remembered even if the index turns out to have no enemy. The cast drops the
    // fraction: 12.9 becomes 12.
    lastBornX = static_cast<int>(bornX);
    lastBornY = static_cast<int>(bornY);
    addEnemyToGameLayer(index, bornX, bornY, unused, delay);
}

void EnemyManager::addEnemyToGameLayer(int index, float bornX, float bornY, int /*unused*/,
                                       float delay) {
    Enemy* enemy = getEnemyAtIndex(index);
    if (!enemy || !gameLayer) return;
    // Checked before anything is changed, so a second call leaves an enemy already in flight with
    // its position and action.
    if (enemy->getParent()) {
        s2d::assertLog(false, "enemy " + std::to_string(index) + " is placed twice");
        return;
    }

    enemy->setVisible(true);
    const s2d::Vec2 born(bornX, bornY);
    enemy->setPosition(born);

    EnemyPathInput in;
    in.moveType = enemy->getMoveType();
    in.born = born;
    in.box = s2d::Size(static_cast<float>(enemy->getBlockWidth()),
                       static_cast<float>(enemy->getBlockHeight()));
    in.speed = enemy->getSpeed();
    in.eased = enemy->getIsAddSpeed();
    in.delay = delay;
    in.stay = enemy->getParams().enemy_stay_time;
    in.window = s2d::Director::getInstance()->getWinSize();
    const EnemyPath path = EnemyPaths::plan(in);
    if (path.hasCurve) enemy->setBezierConfig(path.curve);

    EnemyPathHooks hooks;
    hooks.release = &EnemyManager::destroyCallBack;
    hooks.stop = &EnemyManager::transformActionCallBack;
    hooks.sway = &EnemyManager::repeatAction1;
    // The sway runs as a separate action beside the path, so it must be stopped by tag or it would
    // go on pushing the enemy sideways during the exit.
    hooks.leave = [](s2d::Node* node) {
        if (node) node->stopActionByTag(EnemyPaths::kSwayTag);
    };
    s2d::FiniteTimeAction* action = EnemyPaths::build(path, hooks);

    gameLayer->addChild(enemy, kEnemyZ, kEnemyTag);
    if (GlobalLists::List* items = Config::sharedConfig()->getGlobalLists().enemyItems())
        items->pushBack(enemy);
    // A path without steps gives no action; the enemy is then on the layer and listed, but stays
    // where it was born.
    if (action) enemy->runAction(action);
}

void EnemyManager::destroyCallBack(s2d::Node* node) {
    if (auto* enemy = dynamic_cast<Enemy*>(node)) {
        enemy->setIsRelease(true);
        enemy->setDisappear();
    }
}

void EnemyManager::transformActionCallBack(s2d::Node* /*enemy*/) {}

// Started on the node itself because an endless action is no FiniteTimeAction and cannot be a
// member of the path's sequence.
void EnemyManager::repeatAction1(s2d::Node* node) {
    if (node) node->runAction(EnemyPaths::sway());
}
