// BM_Render/sprites:N — building and submitting one frame of N sprites (bullet pictures of one
// sheet, spread over the screen, turning) through the headless counting renderer.
// BM_Render/sprites:N/sdl — the same frame drawn by the SDL backend into a window; registered
// only where a display exists (run it under xvfb-run) or with SDL_VIDEODRIVER=offscreen. Its
// counters: draw_calls after batching and texture_changes, the changes of texture or blend mode
// between consecutive submissions (the most draw calls a batching renderer may need).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"

namespace {

const char* const kFrames[] = {"enemy_ball_small.png", "enemy_needle.png", "player0_shot.png",
                               "enemy_star.png", "wingman_shot.png"};

// Forwards to a renderer and counts how often the texture or blend mode changes between
// consecutive submissions within a frame.
class ChangeCounter : public s2d::Renderer {
public:
    explicit ChangeCounter(s2d::Renderer& inner) : inner_(inner) {}
    s2d::TextureId createTexture(const s2d::ImageData& image) override {
        return inner_.createTexture(image);
    }
    void destroyTexture(s2d::TextureId id) override { inner_.destroyTexture(id); }
    void beginFrame(const s2d::Rect& viewportPx, const s2d::Size& designSize) override {
        changes_ = 0;
        first_ = true;
        inner_.beginFrame(viewportPx, designSize);
    }
    void drawTriangles(s2d::TextureId texture, const s2d::Vertex* vertices, std::size_t count,
                       s2d::BlendMode blend) override {
        if (first_ || texture != texture_ || blend != blend_) ++changes_;
        first_ = false;
        texture_ = texture;
        blend_ = blend;
        inner_.drawTriangles(texture, vertices, count, blend);
    }
    void endFrame() override { inner_.endFrame(); }
    std::size_t drawCallCount() const override { return inner_.drawCallCount(); }
    std::size_t changes() const { return changes_; }

private:
    s2d::Renderer& inner_;
    s2d::TextureId texture_ = 0;
    s2d::BlendMode blend_ = s2d::BlendMode::Alpha;
    bool first_ = true;
    std::size_t changes_ = 0;
};

// The scene of `sprites` bullet pictures on the running director; false without the sheet.
bool buildScene(int sprites) {
    s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
    s2d::Director* director = s2d::Director::getInstance();
    director->setFrameSize(s2d::Size(480, 800));
    director->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
    if (!s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("sprites/bullets/bullets.plist"))
        return false;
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

void renderFrames(benchmark::State& state, s2d::Renderer& renderer, int sprites) {
    s2d::Scene* scene = s2d::Director::getInstance()->getRunningScene();
    ChangeCounter counter(renderer);
    for (auto _ : state) {
        // Something moves every frame, as in a battle, so transforms are recomputed.
        scene->setPosition(s2d::Vec2(0, static_cast<float>(state.iterations() % 2)));
        s2d::Director::getInstance()->render(counter);  // begins and ends the frame
        benchmark::DoNotOptimize(counter.changes());
    }
    state.counters["draw_calls"] = static_cast<double>(counter.drawCallCount());
    state.counters["texture_changes"] = static_cast<double>(counter.changes());
    state.SetItemsProcessed(state.iterations() * sprites);
}

void tearDown() {
    s2d::Director::getInstance()->reset();
    s2d::SpriteFrameCache::instance().removeSpriteFrames();
    s2d::installBackend(s2d::makeNullBackend());
}

void BM_Render(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    s2d::installBackend(s2d::sdl::makeHeadlessBackend());
    if (!buildScene(sprites)) {
        state.SkipWithError("the bullet sheet is missing: build the content first");
        tearDown();
        return;
    }
    auto* renderer = static_cast<s2d::NullRenderer*>(s2d::backend().renderer.get());
    renderFrames(state, *renderer, sprites);
    state.counters["vertices"] = static_cast<double>(renderer->verticesThisFrame());
    tearDown();
}

void BM_RenderSdl(benchmark::State& state, int sprites) {
    std::unique_ptr<s2d::sdl::SdlWindow> window =
        s2d::sdl::SdlWindow::open("bench", 480, 800, false);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    s2d::installBackend(s2d::sdl::makeDesktopBackend(*window));
    if (buildScene(sprites)) {
        renderFrames(state, *s2d::backend().renderer, sprites);
    } else {
        state.SkipWithError("the bullet sheet is missing: build the content first");
    }
    tearDown();
    window.reset();
}

// The SDL variants exist where a display does, or SDL's offscreen driver stands in for one
// (what `make bench` chooses without a display: a software renderer).
const bool g_sdlRegistered = [] {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver && std::string(driver) == "offscreen";
    if ((!display || !*display) && !offscreen) return false;
    for (int sprites : {500, 2000}) {
        benchmark::RegisterBenchmark(
            ("BM_Render/sprites:" + std::to_string(sprites) + "/sdl").c_str(),
            [sprites](benchmark::State& state) { BM_RenderSdl(state, sprites); })
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace

BENCHMARK(BM_Render)->ArgName("sprites")->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
