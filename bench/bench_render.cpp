// BM_Render/sprites:N — building and submitting one frame of N sprites (bullet pictures of one
// sheet, spread over the screen, turning) through the headless counting renderer;
// BM_RenderSdl/sprites:N — the same through the SDL renderer into a window (SDL's own choice
// of renderer; under SDL_VIDEODRIVER=offscreen its software one), reading nothing back.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"

namespace {

const char* const kFrames[] = {"enemy_ball_small.png", "enemy_needle.png", "player0_shot.png",
                               "enemy_star.png", "wingman_shot.png"};

// N sprites on a fresh running scene; false (and the benchmark skipped) without the content.
bool buildScene(benchmark::State& state, int sprites) {
    s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
    s2d::Director* director = s2d::Director::getInstance();
    director->setFrameSize(s2d::Size(480, 800));
    director->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
    if (!s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(
            "sprites/bullets/bullets.plist")) {
        state.SkipWithError("the bullet sheet is missing: build the content first");
        return false;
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
    return true;
}

void tearDown() {
    s2d::Director::getInstance()->reset();
    s2d::SpriteFrameCache::instance().removeSpriteFrames();
    // Textures belong to the renderer that made them.
    s2d::TextureCache::instance().removeAllTextures();
    s2d::installBackend(s2d::makeNullBackend());
}

// One frame per iteration; something moves every frame, as in a battle, so transforms are
// recomputed.
template <typename R>
void renderFrames(benchmark::State& state, R& renderer, int sprites) {
    s2d::Director* director = s2d::Director::getInstance();
    s2d::Node* scene = director->getRunningScene();
    for (auto _ : state) {
        scene->setPosition(s2d::Vec2(0, static_cast<float>(state.iterations() % 2)));
        director->render(renderer);  // begins and ends the frame
    }
    state.counters["draw_calls"] = static_cast<double>(renderer.drawCallCount());
    state.SetItemsProcessed(state.iterations() * sprites);
}

void BM_Render(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    s2d::installBackend(s2d::sdl::makeHeadlessBackend());
    if (buildScene(state, sprites)) {
        auto* renderer = static_cast<s2d::NullRenderer*>(s2d::backend().renderer.get());
        renderFrames(state, *renderer, sprites);
        state.counters["vertices"] = static_cast<double>(renderer->verticesThisFrame());
    }
    tearDown();
}

void BM_RenderSdl(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video here");
        return;
    }
    {
        auto window = s2d::sdl::SdlWindow::open("bench", 480, 800, false);
        if (!window) {
            state.SkipWithError("no window here");
        } else {
            s2d::Backend b = s2d::sdl::makeHeadlessBackend();
            b.renderer = window->makeRenderer();
            auto* renderer = static_cast<s2d::sdl::SdlRenderer*>(b.renderer.get());
            s2d::installBackend(std::move(b));
            if (buildScene(state, sprites)) renderFrames(state, *renderer, sprites);
            tearDown();
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_Render)->ArgName("sprites")->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSdl)->ArgName("sprites")->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
