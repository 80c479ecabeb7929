// The battle's benchmarks:
//   BM_BattleStep/enemies:E/bullets:B — one full logic step (the director's step: waves,
//     tutorial and fire control, collisions, boss state, buttons, the removal pass, every
//     unit's own step and actions) of a running battle with E live enemies and B live bullets,
//     half the plane's, half the enemies', during the plane's rampage (so that its bullets meet
//     the enemy bullets too). The enemies are the shipped stage-1 types, swaying, too tough to
//     die; the bullets fly at their own speeds. Before each timed step the field is topped up
//     again to E and B (untimed), so every step starts from the same counts.
//   BM_StageLoad/stage:N — the battle set-up of stage N: the layer's creation (stage script,
//     wave files, every enemy of the stage made in advance, plane, background, buttons, HUD).
//   BM_StageHeadless/stage:1 — the whole of stage 1 played by the autopilot, headless, from
//     the battle's first frame to its result; the counter sim_per_wall is simulated seconds
//     per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/engine/GameManager.h"
#include "Classes/game/constants/Config.h"
#include "Classes/game/gameplay/BulletReader.h"
#include "Classes/game/gameplay/EnemyPaths.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/game/gameplay/StageScript.h"
#include "Classes/game/gameplay/StageWaves.h"
#include "Classes/game/sprites/Bullet.h"
#include "Classes/game/sprites/Enemy.h"
#include "Classes/game/sprites/Player.h"
#include "bench/BenchGame.h"
#include "hosts/headless/Autopilot.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Random.h"
#include "scene2d/core/Ref.h"
#include "scene2d/core/RefVector.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"

namespace {

constexpr int kFps = 60;

float between(float lo, float hi) {
    return lo + (hi - lo) * s2d::randomFraction();
}

// Stage settings the battle reads; stage 9 has no script and releases no wave.
void presetStage(int stage) {
    s2d::Settings& store = s2d::Settings::instance();
    store.setInt("passid", stage);
    store.setInt("playerid", 0);
    store.setInt("game_style", 0);
    store.setInt("step_teach", 4);
    store.setBool("have_teach", false);
    store.setInt("safe_count", 0);
    store.flush();
    Config::sharedConfig()->updateGameStyle(0);
}

// Runs frames until the battle layer runs; null after 10 s without one.
GamePlayerLayer* enterBattle(headless::Driver& driver) {
    GameManager::sharedGameManager()->runSceneWithID(SCENE_LOADING);
    for (int i = 0; i < 10 * kFps && !headless::Autopilot::findBattle(); ++i)
        driver.feed("frames 1");
    return headless::Autopilot::findBattle();
}

// A battle field kept at a given number of enemies and bullets.
class Field {
public:
    bool setUp(headless::Driver& driver) {
        presetStage(9);
        layer_ = enterBattle(driver);
        if (!layer_) return false;
        driver.feed("seconds 1");  // the plane's entry is over
        Player* plane = layer_->getShip();
        if (!plane) return false;
        plane->setShoot(false);  // the bench decides the bullet count
        plane->setPosition(240, 150);
        plane->setSafeState(true);
        plane->setTimerBaoZouMax(1 << 30);
        plane->pushBulletBox(4);  // the rampage: player bullets cancel enemy bullets
        driver.feed("frames 1");
        for (s2d::Node* b : s2d::RefVector<s2d::Node>(*lists().playBullets()))
            static_cast<Bullet*>(b)->destroy();

        // The shipped stage-1 enemy types and bullet definitions.
        StageScript script;
        StageWaves waves;
        if (!script.load(1, 0) || !waves.load(1, 0, script.triggerCount())) return false;
        std::string bytes;
        BulletReader::readFile(BulletReader::kEnemyFileName, &bytes);
        BulletReader reader(bytes, BulletReader::kEnemyFileName);
        for (EnemyParams_1 record : waves.enemies()) {
            if (record.enemy_kind != 0) continue;  // bosses fill the screen alone
            for (const BulletType& t : reader.readEnemySlots(record))
                if (!t.bullet_ani.empty() && t.bullet_block_w > 0) enemyShots_.push_back(t);
            record.enemy_hp = 1 << 28;
            record.property_id_0 = record.property_id_1 = -1;
            for (int& kind : record.enemy_bullet_type) kind = -1;  // the bench fires for them
            enemyTypes_.push_back(record);
        }
        enemyBytes_ = bytes;
        playerShots_ = plane->getBulletTypes();
        for (auto it = playerShots_.begin(); it != playerShots_.end();)
            it =
                it->bullet_ani.empty() || it->bullet_block_w <= 0 ? playerShots_.erase(it) : it + 1;
        return !enemyTypes_.empty() && !enemyShots_.empty() && !playerShots_.empty();
    }

    // Adds enemies and bullets until there are `enemies` and `bullets` live ones.
    void topUp(int enemies, int bullets) {
        const int half = bullets / 2;
        int liveEnemies = countLive(lists().enemyItems());
        while (liveEnemies++ < enemies) addEnemy();
        int livePlayer = countLive(lists().playBullets());
        while (livePlayer++ < bullets - half) addPlayerBullet();
        int liveEnemy = countLive(lists().enemyBullets());
        while (liveEnemy++ < half) addEnemyBullet();
    }

    GamePlayerLayer* layer() const { return layer_; }

private:
    static GlobalLists& lists() { return Config::sharedConfig()->getGlobalLists(); }
    static int countLive(const GlobalLists::List* list) {
        int n = 0;
        if (list)
            for (s2d::Node* node : *list)
                if (static_cast<UnitSprite*>(node)->isActive()) ++n;
        return n;
    }

    void addEnemy() {
        const EnemyParams_1& record = enemyTypes_[next_++ % enemyTypes_.size()];
        Enemy* enemy = Enemy::create(nullptr, record, enemyBytes_);
        if (!enemy) return;
        enemy->setVisible(true);
        enemy->setPosition(between(40, 440), between(450, 760));
        layer_->addChild(enemy, GamePlayerLayer::kZEnemy, GamePlayerLayer::kTagEnemy);
        lists().enemyItems()->pushBack(enemy);
        enemy->setShoot(true);
        enemy->runAction(EnemyPaths::sway());
    }

    // From the plane's nose in five streams, as it fires them.
    void addPlayerBullet() {
        const BulletType& t = playerShots_[next_ % playerShots_.size()];
        const float stream = static_cast<float>(static_cast<int>(next_++ % 5) - 2) * 24;
        const s2d::Vec2 at = layer_->getShip()->getPosition();
        layer_->getShip()->createBullet(0, 0, t, between(86, 94), at.x + stream + between(-4, 4),
                                        at.y + 40 + between(0, t.bullet_speed));
    }

    // From a live enemy, downwards in a spread.
    void addEnemyBullet() {
        const BulletType& t = enemyShots_[next_++ % enemyShots_.size()];
        const GlobalLists::List* enemies = lists().enemyItems();
        if (!enemies || enemies->empty()) return;
        const size_t pick = static_cast<size_t>(s2d::randomFraction() * enemies->size());
        const s2d::Vec2 from = enemies->at(std::min(pick, enemies->size() - 1))->getPosition();
        const float x = from.x, y = from.y - between(0, 40);
        Bullet* b = Bullet::create(0, 0, t, between(240, 300), x, y,
                                   s2d::Sprite::createWithSpriteFrameName(t.bullet_ani));
        if (!b) return;
        lists().enemyBullets()->pushBack(b);
        layer_->addChild(b, GamePlayerLayer::kZBullet, GamePlayerLayer::kTagEnemyBullet);
        b->setPosition(x, y);
    }

    GamePlayerLayer* layer_ = nullptr;
    std::vector<EnemyParams_1> enemyTypes_;
    std::string enemyBytes_;
    std::vector<BulletType> enemyShots_;
    std::vector<BulletType> playerShots_;
    size_t next_ = 0;
};

void BM_BattleStep(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    const int bullets = static_cast<int>(state.range(1));
    bench::BenchGame game;
    Field field;
    if (!game.ok() || !field.setUp(game.driver())) {
        state.SkipWithError("no battle: build the content first");
        return;
    }
    s2d::setRandomSeed(11);
    s2d::Director* director = s2d::Director::getInstance();
    // Steps to a steady field: bullets spread over the screen, the explosions and particles
    // of earlier hits on it.
    for (int i = 0; i < 300; ++i) {
        field.topUp(enemies, bullets);
        director->step();
    }
    for (auto _ : state) {
        state.PauseTiming();
        field.topUp(enemies, bullets);
        state.ResumeTiming();
        director->step();
    }
    state.counters["children"] = static_cast<double>(field.layer()->getChildrenCount());
    state.SetItemsProcessed(state.iterations() * bullets);
}

void BM_StageLoad(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    bench::BenchGame game;
    if (!game.ok()) {
        state.SkipWithError("the game did not start: build the content first");
        return;
    }
    presetStage(stage);
    for (auto _ : state) {
        // As after a battle: the battle drops the texture caches when it goes.
        state.PauseTiming();
        s2d::TextureCache::instance().removeAllTextures();
        state.ResumeTiming();
        s2d::RefPtr<GamePlayerLayer> layer(GamePlayerLayer::create());
        benchmark::DoNotOptimize(layer.get());
        state.PauseTiming();
        if (!layer) {
            state.SkipWithError("the battle layer could not be made");
            break;
        }
        layer = nullptr;
        s2d::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
}

void BM_StageHeadless(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    double simulated = 0;
    std::unique_ptr<bench::BenchGame> game;
    for (auto _ : state) {
        state.PauseTiming();
        game.reset();  // the last run's game goes down untimed
        game = std::make_unique<bench::BenchGame>();
        presetStage(stage);
        GamePlayerLayer* layer = game->ok() ? enterBattle(game->driver()) : nullptr;
        if (!layer) {
            state.SkipWithError("no battle: build the content first");
            break;
        }
        game->driver().feed("autopilot on");
        state.ResumeTiming();
        // Ten minutes at most; stage 1 takes about a minute and a half.
        int frames = 0;
        while (frames < 10 * 60 * kFps && headless::Autopilot::findBattle() &&
               !layer->getChildByTag(GamePlayerLayer::kTagResult)) {
            game->driver().feed("frames 1");
            ++frames;
        }
        simulated += static_cast<double>(frames) / kFps;
        if (!headless::Autopilot::findBattle() ||
            !layer->getChildByTag(GamePlayerLayer::kTagResult))
            state.SkipWithError("the stage did not end");
        state.counters["frames"] = frames;
    }
    game.reset();
    state.counters["sim_seconds"] =
        benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["sim_per_wall"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_BattleStep)
    ->ArgNames({"enemies", "bullets"})
    ->ArgsProduct({{10, 100}, {100, 1000, 5000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageLoad)->ArgName("stage")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageHeadless)->ArgName("stage")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
