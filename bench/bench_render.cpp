// BM_Render/sprites:N — building and submitting one frame of N sprites (bullet pictures of one
// sheet, spread over the screen, turning) through the headless counting renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"

namespace {

const char* const kFrames[] = {"enemy_ball_small.png", "enemy_needle.png", "player0_shot.png",
                               "enemy_star.png", "wingman_shot.png"};

void BM_Render(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    s2d::installBackend(s2d::sdl::makeHeadlessBackend());
    s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
    s2d::Director* director = s2d::Director::getInstance();
    director->setFrameSize(s2d::Size(480, 800));
    director->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
    if (!s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(
            "sprites/bullets/bullets.plist")) {
        state.SkipWithError("the bullet sheet is missing: build the content first");
        return;
    }
    s2d::setRandomSeed(7);
    s2d::Scene* scene = s2d::Scene::create();
    for (int i = 0; i < sprites; ++i) {
        s2d::Sprite* s = s2d::Sprite::createWithSpriteFrameName(kFrames[i % 5]);
        s->setPosition(s2d::Vec2(s2d::randomFraction() * 480, s2d::randomFraction() * 800));
        s->setRotation(s2d::randomFraction() * 360);
        scene->addChild(s, i % 3);
    }
    director->runWithScene(scene);
    director->step();
    auto* renderer = static_cast<s2d::NullRenderer*>(s2d::backend().renderer.get());
    for (auto _ : state) {
        // Something moves every frame, as in a battle, so transforms are recomputed.
        scene->setPosition(s2d::Vec2(0, static_cast<float>(state.iterations() % 2)));
        director->render(*renderer);  // begins and ends the frame
        benchmark::DoNotOptimize(renderer->verticesThisFrame());
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->drawCallCount());
    state.counters["vertices"] = static_cast<double>(renderer->verticesThisFrame());
    state.SetItemsProcessed(state.iterations() * sprites);
    director->reset();
    s2d::SpriteFrameCache::instance().removeSpriteFrames();
    s2d::installBackend(s2d::makeNullBackend());
}

}  // namespace

BENCHMARK(BM_Render)->ArgName("sprites")->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
