// BM_RenderSubmission/sprites:N — building and submitting one frame of N sprites (bullet
//   pictures of one sheet, spread over the screen, turning) to the headless counting renderer:
//   the engine's own work without a window or a GPU.
// The window variants, registered only where a display exists (run them under xvfb-run) or
// with SDL_VIDEODRIVER=offscreen (SDL's software renderer); every frame they time is presented,
// vsync off:
//   BM_Render/sprites:N — the same frame drawn by the engine's SDL backend and presented.
//   BM_RenderRawSdl/sprites:N — a plain SDL2 program drawing the same sprites (the same
//     texture, corners and colours, captured from the engine's frame) with one
//     SDL_RenderGeometry call and presenting: the floor the engine is held to.
//   BM_RenderEngineOverRawSdl/sprites:N — both of the above, one frame each in turn within one
//     run, so that both see the same machine; the counter engine_over_raw is the ratio of
//     their mean frame times.
// Counters: draw_calls after batching and texture_changes, the changes of texture or blend
// mode between consecutive submissions (the most draw calls a batching renderer may need).
#include <benchmark/benchmark.h>

#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/assets/FileUtils.h"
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

void BM_RenderSubmission(benchmark::State& state) {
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

// Keeps the vertices of one frame (design points), passing everything on.
class VertexCapture : public s2d::Renderer {
public:
    explicit VertexCapture(s2d::Renderer& inner) : inner_(inner) {}
    s2d::TextureId createTexture(const s2d::ImageData& image) override {
        return inner_.createTexture(image);
    }
    void destroyTexture(s2d::TextureId id) override { inner_.destroyTexture(id); }
    void beginFrame(const s2d::Rect& viewportPx, const s2d::Size& designSize) override {
        vertices.clear();
        textures.clear();
        inner_.beginFrame(viewportPx, designSize);
    }
    void drawTriangles(s2d::TextureId texture, const s2d::Vertex* v, std::size_t count,
                       s2d::BlendMode blend) override {
        vertices.insert(vertices.end(), v, v + count);
        if (textures.empty() || textures.back() != texture) textures.push_back(texture);
        inner_.drawTriangles(texture, v, count, blend);
    }
    void endFrame() override { inner_.endFrame(); }
    std::size_t drawCallCount() const override { return inner_.drawCallCount(); }
    std::vector<s2d::Vertex> vertices;
    std::vector<s2d::TextureId> textures;  // each run of one texture

private:
    s2d::Renderer& inner_;
};

// The plain SDL2 program: its own texture from the sheet's file, the sprites' corners in
// window pixels, moved and drawn each frame with SDL_RenderGeometry, then presented.
class RawSdlFrame {
public:
    // From the engine's frame of the running scene; false when it cannot stand in for it.
    bool prepare(SDL_Renderer* renderer, s2d::Renderer& engine, const std::string& sheetPng) {
        renderer_ = renderer;
        VertexCapture capture(engine);
        s2d::Director::getInstance()->render(capture);
        if (capture.textures.size() != 1) return false;  // one sheet: one call
        // Uploaded as the engine uploads its pictures (RGBA32, static), so that both draw
        // from the same kind of texture.
        SDL_Surface* loaded = IMG_Load(sheetPng.c_str());
        SDL_Surface* surface =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (!surface) return false;
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     surface->w, surface->h);
        if (texture_) SDL_UpdateTexture(texture_, nullptr, surface->pixels, surface->pitch);
        SDL_FreeSurface(surface);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        scale_ = static_cast<float>(h) / 800.0f;
        originX_ = (static_cast<float>(w) - 480.0f * scale_) / 2;
        for (const s2d::Vertex& v : capture.vertices) {
            SDL_Vertex out;
            out.position = SDL_FPoint{originX_ + v.x * scale_, (800.0f - v.y) * scale_};
            out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out.tex_coord = SDL_FPoint{v.u, v.v};
            sprites_.push_back(out);
        }
        frame_.resize(sprites_.size());
        return true;
    }
    ~RawSdlFrame() {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    std::size_t vertices() const { return sprites_.size(); }

    // One frame, shifted by `dy` design points as the engine's scene is.
    void draw(float dy) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const float shift = -dy * scale_;
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            frame_[i] = sprites_[i];
            frame_[i].position.y += shift;
        }
        SDL_RenderGeometry(renderer_, texture_, frame_.data(), static_cast<int>(frame_.size()),
                           nullptr, 0);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    float scale_ = 1, originX_ = 0;
    std::vector<SDL_Vertex> sprites_;
    std::vector<SDL_Vertex> frame_;
};

// A window with vsync off (frames are timed, not paced) and the engine drawing into it.
struct WindowRig {
    std::unique_ptr<s2d::sdl::SdlWindow> window;
    s2d::sdl::SdlRenderer* renderer = nullptr;

    // Empty `error` on success.
    std::string open(int sprites) {
        window = s2d::sdl::SdlWindow::open("bench", 480, 800, false);
        if (!window) return "no window";
        SDL_RenderSetVSync(window->sdlRenderer(), 0);
        s2d::installBackend(s2d::sdl::makeDesktopBackend(*window));
        renderer = static_cast<s2d::sdl::SdlRenderer*>(s2d::backend().renderer.get());
        if (!buildScene(sprites)) return "the bullet sheet is missing: build the content first";
        return "";
    }
    // One engine frame, presented.
    void engineFrame(s2d::Renderer& through, int frame) {
        SDL_PumpEvents();
        s2d::Director::getInstance()->getRunningScene()->setPosition(
            s2d::Vec2(0, static_cast<float>(frame % 2)));
        s2d::Director::getInstance()->render(through);
        renderer->present();
    }
    ~WindowRig() {
        tearDown();
        window.reset();
    }
};

std::string sheetFile() {
    return s2d::FileUtils::instance().fullPathForFilename("sprites/bullets/bullets.png");
}

void BM_Render(benchmark::State& state, int sprites) {
    WindowRig rig;
    if (std::string error = rig.open(sprites); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    ChangeCounter counter(*rig.renderer);
    int frame = 0;
    for (auto _ : state) rig.engineFrame(counter, ++frame);
    state.counters["draw_calls"] = static_cast<double>(counter.drawCallCount());
    state.counters["texture_changes"] = static_cast<double>(counter.changes());
    state.SetItemsProcessed(state.iterations() * sprites);
}

// The window with the engine's scene and the plain program made from its frame; false (the
// benchmark skipped with the reason) when either cannot be had.
bool openWithRaw(benchmark::State& state, WindowRig& rig, RawSdlFrame& raw, int sprites) {
    if (std::string error = rig.open(sprites); !error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (!raw.prepare(rig.window->sdlRenderer(), *rig.renderer, sheetFile())) {
        state.SkipWithError("the sprites are not of one sheet, or its file cannot be read");
        return false;
    }
    return true;
}

void BM_RenderRawSdl(benchmark::State& state, int sprites) {
    WindowRig rig;
    RawSdlFrame raw;
    if (!openWithRaw(state, rig, raw, sprites)) return;
    int frame = 0;
    for (auto _ : state) {
        SDL_PumpEvents();
        raw.draw(static_cast<float>(++frame % 2));
    }
    state.counters["vertices"] = static_cast<double>(raw.vertices());
    state.SetItemsProcessed(state.iterations() * sprites);
}

void BM_RenderEngineOverRawSdl(benchmark::State& state, int sprites) {
    WindowRig rig;
    RawSdlFrame raw;
    if (!openWithRaw(state, rig, raw, sprites)) return;
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, rawSeconds = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Which goes first changes every frame: the second may wait for the first's drawing
        // to finish on the GPU.
        auto engine = [&] {
            const Clock::time_point a = Clock::now();
            rig.engineFrame(*rig.renderer, frame);
            engineSeconds += std::chrono::duration<double>(Clock::now() - a).count();
        };
        auto plain = [&] {
            const Clock::time_point a = Clock::now();
            SDL_PumpEvents();
            raw.draw(static_cast<float>(frame % 2));
            rawSeconds += std::chrono::duration<double>(Clock::now() - a).count();
        };
        if (frame % 2) {
            engine();
            plain();
        } else {
            plain();
            engine();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = n > 0 ? engineSeconds / n * 1e6 : 0;
    state.counters["raw_us"] = n > 0 ? rawSeconds / n * 1e6 : 0;
    state.counters["engine_over_raw"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
}

// The window variants exist where a display does, or SDL's offscreen driver stands in for one
// (what `make bench` chooses without a display: a software renderer).
const bool g_sdlRegistered = [] {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver && std::string(driver) == "offscreen";
    if ((!display || !*display) && !offscreen) return false;
    struct Variant {
        const char* name;
        void (*run)(benchmark::State&, int);
    };
    const Variant variants[] = {{"BM_Render", BM_Render},
                                {"BM_RenderRawSdl", BM_RenderRawSdl},
                                {"BM_RenderEngineOverRawSdl", BM_RenderEngineOverRawSdl}};
    for (const Variant& v : variants) {
        for (int sprites : {500, 2000}) {
            benchmark::RegisterBenchmark(
                (std::string(v.name) + "/sprites:" + std::to_string(sprites)).c_str(),
                [v, sprites](benchmark::State& state) { v.run(state, sprites); })
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace

BENCHMARK(BM_RenderSubmission)
    ->ArgName("sprites")
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
