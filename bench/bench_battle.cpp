// The battle's benchmarks:
//   BM_BattleStep/enemies:E/bullets:B — one full logic step (the director's step: waves,
//     tutorial and fire control, collisions, boss state, buttons, the removal pass, every
//     unit's own step and actions) of a running battle with E live enemies and B live bullets:
//     the plane's, as it fires them during its rampage (so that they meet the enemy bullets
//     too), and enemy bullets for the rest. The enemies are the shipped stage-1 types,
//     swaying, too tough to die; their bullets are the shipped ones, fired from them downwards
//     in a spread. Before each timed step the field is topped up again to E and B (untimed),
//     so every step starts from the same counts.
//   BM_StageLoad/stage:N — the battle set-up of stage N: the layer's creation (stage script,
//     wave files, every enemy of the stage made in advance, plane, background, buttons, HUD).
//   BM_StartUp — from the launch (backend, resources, settings, the application object) to the
//     first frame of the main menu, stepping flat out; counters: the frames the start-up
//     loading screen takes (sim_seconds at 60 frames per second, what a device waits) and the
//     longest single frame.
//   BM_StageHeadless/stage:S/boss_mode:M — the whole of stage S (in boss mode when M is 1)
//     played headless from the battle's first frame to its result, by a script of the
//     autopilot's touches recorded once beforehand (untimed), so that the figure is the game's
//     own speed and not the bot's. Counters: sim_per_wall (simulated seconds per wall second),
//     longest_frame_ms and p99_frame_ms (a frame: its touches and its logic step; the last
//     run's), decodes (pictures decoded during a run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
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
#include "hosts/desktop/FrameStats.h"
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
        driver.feed("seconds 1");  // the plane's entry is over and it fires
        Player* plane = layer_->getShip();
        if (!plane) return false;
        plane->setPosition(240, 150);
        // The plane stays as in its first 2 s, which nothing hurts: its timer is stopped.
        plane->stopAllActions();
        plane->setTimerBaoZouMax(1 << 30);
        plane->pushBulletBox(4);  // the rampage: player bullets cancel enemy bullets
        driver.feed("frames 1");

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
        return !enemyTypes_.empty() && !enemyShots_.empty();
    }

    // Adds enemies and enemy bullets until there are `enemies` live enemies and `bullets` live
    // bullets, the plane's own included (it fires its rampage pattern as in play, so the hits
    // per frame are those its fire rate allows).
    // Returns how many bullets it added.
    int topUp(int enemies, int bullets) {
        int liveEnemies = countLive(lists().enemyItems());
        while (liveEnemies++ < enemies) addEnemy();
        int live = countLive(lists().playBullets()) + countLive(lists().enemyBullets());
        const int added = std::max(0, bullets - live);
        while (live++ < bullets) addEnemyBullet();
        return added;
    }
    static int playerBullets() { return countLive(lists().playBullets()); }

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
    double refilled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        refilled += field.topUp(enemies, bullets);
        state.ResumeTiming();
        director->step();
    }
    // Bullets spent per step (and made again before the next): the removal pass's load.
    state.counters["spent_per_step"] =
        benchmark::Counter(refilled, benchmark::Counter::kAvgIterations);
    state.counters["children"] = static_cast<double>(field.layer()->getChildrenCount());
    state.counters["plane_bullets"] = field.playerBullets();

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

void BM_StartUp(benchmark::State& state) {
    int frames = 0;
    double longestMs = 0;
    std::unique_ptr<bench::BenchGame> game;
    for (auto _ : state) {
        game = std::make_unique<bench::BenchGame>(0.0f);  // launched, not stepped
        if (!game->ok()) {
            state.SkipWithError("the game did not start: build the content first");
            break;
        }
        frames = 0;
        while (frames < 10 * kFps &&
               GameManager::sharedGameManager()->getCurrentScene() != SCENE_MAIN_MENU) {
            const auto start = std::chrono::steady_clock::now();
            s2d::Director::getInstance()->step();
            longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
            ++frames;
        }
        state.PauseTiming();  // the game goes down untimed
        if (GameManager::sharedGameManager()->getCurrentScene() != SCENE_MAIN_MENU)
            state.SkipWithError("no main menu after 10 s");
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["sim_seconds"] = static_cast<double>(frames) / kFps;
    state.counters["longest_frame_ms"] = longestMs;
}

// What a battle run needs: lessons taken, the plane and stage and mode chosen through the
// driver's battle command; frames until the battle layer runs (null after 10 s).
GamePlayerLayer* startRun(headless::Driver& driver, int stage, int mode) {
    driver.feed("set step_teach 4");
    driver.feed("set have_teach false");
    driver.feed("battle " + std::to_string(stage) + " 0 " + std::to_string(mode));
    for (int i = 0; i < 10 * kFps && !headless::Autopilot::findBattle(); ++i)
        driver.feed("frames 1");
    return headless::Autopilot::findBattle();
}

bool resultShown(GamePlayerLayer* layer) {
    return headless::Autopilot::findBattle() == layer &&
           layer->getChildByTag(GamePlayerLayer::kTagResult);
}

// The autopilot's run of a stage, recorded: its touches and one "frames 1" per frame, from
// the battle's first frame to its result. Empty when the battle did not come or not end.
std::vector<std::string> recordRun(int stage, int mode) {
    std::vector<std::string> script;
    bench::BenchGame game;
    GamePlayerLayer* layer = game.ok() ? startRun(game.driver(), stage, mode) : nullptr;
    if (!layer) return {};
    headless::Driver& driver = game.driver();
    driver.autopilot().recordTo(&script);
    driver.feed("autopilot on");
    // Ten minutes at most; a stage takes two to four.
    for (int frames = 0; frames < 10 * 60 * kFps && !resultShown(layer); ++frames) {
        driver.feed("frames 1");
        script.push_back("frames 1");
    }
    driver.autopilot().recordTo(nullptr);
    if (!resultShown(layer)) return {};
    return script;
}

// The recordings, made once per process for each stage and mode.
const std::vector<std::string>& recording(int stage, int mode) {
    static std::map<std::pair<int, int>, std::vector<std::string>> made;
    auto it = made.find({stage, mode});
    if (it == made.end())
        it = made.emplace(std::make_pair(stage, mode), recordRun(stage, mode)).first;
    return it->second;
}

void BM_StageHeadless(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    const std::vector<std::string>& script = recording(stage, mode);  // outside the timing
    if (script.empty()) {
        state.SkipWithError("the autopilot's run did not end: build the content first");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double simulated = 0, wall = 0, longest = 0;
    std::size_t decodes = 0;
    std::vector<double> frameMs;
    std::unique_ptr<bench::BenchGame> game;
    for (auto _ : state) {
        state.PauseTiming();
        game.reset();  // the last run's game goes down untimed
        game = std::make_unique<bench::BenchGame>();
        GamePlayerLayer* layer = game->ok() ? startRun(game->driver(), stage, mode) : nullptr;
        if (!layer) {
            state.SkipWithError("no battle: build the content first");
            break;
        }
        frameMs.clear();
        const std::size_t decodedBefore = s2d::TextureCache::instance().decodeCount();
        state.ResumeTiming();
        // A frame is its touches and its step, as a host would have them.
        Clock::time_point frameStart = Clock::now();
        const Clock::time_point start = frameStart;
        for (const std::string& line : script) {
            game->driver().feed(line);
            if (line[0] != 'f') continue;
            const Clock::time_point now = Clock::now();
            frameMs.push_back(std::chrono::duration<double, std::milli>(now - frameStart).count());
            frameStart = now;
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        decodes += s2d::TextureCache::instance().decodeCount() - decodedBefore;
        simulated += static_cast<double>(frameMs.size()) / kFps;
        for (double ms : frameMs) longest = std::max(longest, ms);
        if (!resultShown(layer))
            state.SkipWithError("the replay went another way than the recording");
        state.ResumeTiming();
    }
    game.reset();
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
    state.counters["longest_frame_ms"] = longest;
    state.counters["p99_frame_ms"] = percentile(frameMs, 0.99);
    state.counters["decodes"] =
        benchmark::Counter(static_cast<double>(decodes), benchmark::Counter::kAvgIterations);
}

// From the running main menu (once the pictures it has decoded ahead are ready) to screen
// `scene` as the game's buttons ask for it (the battle through its loading screen, stage 8),
// then four seconds of it: the longest frame of those (wall time) and its place.
void BM_ScreenEntry(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    double longest = 0, longestAt = 0;
    // Frames past the 16.7 ms budget, and times the main thread waited for the settings
    // writer, in the timed frames of every iteration.
    int overBudget = 0, settingsWaits = 0;
    std::unique_ptr<bench::BenchGame> game;
    for (auto _ : state) {
        state.PauseTiming();
        game.reset();
        game = std::make_unique<bench::BenchGame>();
        if (!game->ok()) {
            state.SkipWithError("the game did not start: build the content first");
            break;
        }
        // A battle is entered from the stage choice (which chooses stage 1 as it opens), the
        // menu screens from the main menu.
        if (scene == SCENE_LOADING) {
            GameManager::sharedGameManager()->runSceneWithID(SCENE_PASS);
            game->driver().feed("frames 2");
        }
        presetStage(8);
        // A player looks at the screen for a while: what it has decoded ahead is ready.
        while (s2d::TextureCache::instance().prefetchesPending() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int waitsBefore = s2d::Settings::instance().mainThreadWaits();
        state.ResumeTiming();
        Clock::time_point frameStart = Clock::now();
        GameManager::sharedGameManager()->runSceneWithID(static_cast<SCENE_ID>(scene));
        for (int frame = 0; frame < 4 * kFps; ++frame) {
            game->driver().feed("frames 1");
            const Clock::time_point now = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - frameStart).count();
            if (ms > longest) {
                longest = ms;
                longestAt = frame;
            }
            if (ms > 1000.0 / kFps) ++overBudget;
            frameStart = now;
        }
        state.PauseTiming();
        settingsWaits += s2d::Settings::instance().mainThreadWaits() - waitsBefore;
        if (GameManager::sharedGameManager()->getCurrentScene() ==
            (scene == SCENE_LOADING ? SCENE_GAME : scene))
            ;
        else
            state.SkipWithError("the screen did not come");
        state.ResumeTiming();
    }
    game.reset();
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_at_frame"] = longestAt;
    state.counters["frames_over_budget"] = overBudget;
    state.counters["settings_waits"] = settingsWaits;
}

}  // namespace

BENCHMARK(BM_BattleStep)
    ->ArgNames({"enemies", "bullets"})
    ->ArgsProduct({{10, 100}, {100, 1000, 5000, 10000, 15000, 20000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageLoad)->ArgName("stage")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenEntry)
    ->ArgName("scene")
    ->Arg(SCENE_CHOOSE)
    ->Arg(SCENE_WEAPON_BOX)
    ->Arg(SCENE_PASS)
    ->Arg(SCENE_LOADING)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StageHeadless)
    ->ArgNames({"stage", "boss_mode"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
