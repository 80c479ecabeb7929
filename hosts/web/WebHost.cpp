#include "hosts/web/WebHost.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Classes/engine/GameApplication.h"
#include "Classes/engine/GameManager.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "hosts/desktop/DesktopBridge.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/HostRun.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"

namespace {

// The page's side (tools/web/site/page.js and tools/web/pre.js); each does nothing when the
// page lacks it.
EM_JS(void, pageVibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});
EM_JS(void, pageSaveProgress, (), {
    if (Module['velkSaveProgress']) Module['velkSaveProgress']();
});
EM_JS(void, pageFirstFrame, (), {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
});
// `why`: "webgl" (no WebGL to draw with), "start" (the game could not start), "ended".
EM_JS(void, pageFailed, (const char* why), {
    if (Module['onFailed']) Module['onFailed'](UTF8ToString(why));
});
EM_JS(void, pageFrameStats, (double workMs), {
    if (Module['onFrameWork']) Module['onFrameWork'](workMs);
});

// Everything the page's game owns; on the heap, for the main loop outlives main().
struct WebGame {
    DesktopOptions options;
    std::unique_ptr<HostRun> run;
    headless::Autopilot autopilot;
    bool drawnOnce = false;
    // The WebGL context: lost now, how often it came back, the textures reloaded last time.
    bool contextLost = false;
    int contextRestores = 0;
    std::size_t texturesReloaded = 0;
};
WebGame* g_game = nullptr;

void onFrame(void* arg) {
    auto* game = static_cast<WebGame*>(arg);
    const double start = emscripten_get_now();
    const FrameOutcome outcome = game->run->frame();
    if (outcome == FrameOutcome::Ended) {
        // Nothing in the page ends the game; should it end anyway, the loop stops with it.
        emscripten_cancel_main_loop();
        game->run->finish();
        pageFailed("ended");
        return;
    }
    if (outcome != FrameOutcome::Drawn) return;
    pageFrameStats(emscripten_get_now() - start);
    if (!game->drawnOnce) {
        game->drawnOnce = true;
        pageFirstFrame();
    }
}

// A hidden tab gets no animation frames: its going and coming back are acted on at once,
// as SDL reports them, not at the next frame.
int SDLCALL watchVisibility(void* arg, SDL_Event* e) {
    auto* game = static_cast<WebGame*>(arg);
    if (e->type == SDL_WINDOWEVENT && game->run) {
        if (e->window.event == SDL_WINDOWEVENT_HIDDEN) game->run->enterBackground();
        if (e->window.event == SDL_WINDOWEVENT_SHOWN) game->run->enterForeground();
    }
    return 1;
}

// A lost context is let come back (the default would keep it lost); when it does, the
// renderer is made anew on it and every texture uploaded again.
EM_BOOL onContextLost(int, const void*, void* arg) {
    s2d::log("the WebGL context was lost");
    static_cast<WebGame*>(arg)->contextLost = true;
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* arg) {
    auto* game = static_cast<WebGame*>(arg);
    s2d::log("the WebGL context came back");
    game->contextLost = false;
    ++game->contextRestores;
    if (game->run) game->texturesReloaded = game->run->renderReset(true);
    return EM_TRUE;
}

// The first node under `root` (depth first, in drawing order) that is of class `step` or,
// when `step` is a number, has that tag.
const s2d::Node* findUnder(const s2d::Node* root, const std::string& step) {
    char* end = nullptr;
    const long tag = std::strtol(step.c_str(), &end, 10);
    const bool byTag = !step.empty() && end && *end == '\0';
    for (const s2d::Node* child : root->getChildren()) {
        if (byTag ? child->getTag() == tag : step == child->className()) return child;
        if (const s2d::Node* found = findUnder(child, step)) return found;
    }
    return nullptr;
}

// "where A/B/C": the node found by each step under the one before, from the running scene.
nlohmann::ordered_json where(const std::string& path) {
    const s2d::Node* node = s2d::Director::getInstance()->getRunningScene();
    std::size_t from = 0;
    while (node && from <= path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        node = findUnder(node, path.substr(from, slash - from));
        from = slash + 1;
    }
    if (!node) return nullptr;
    bool shown = true;
    for (const s2d::Node* n = node; n; n = n->getParent()) shown = shown && n->isVisible();
    const s2d::Size size = node->getContentSize();
    const s2d::Vec2 centre = node->convertToWorldSpace(s2d::Vec2(size.width / 2, size.height / 2));
    return {{"class", node->className()},
            {"tag", node->getTag()},
            {"x", centre.x},
            {"y", centre.y},
            {"visible", shown}};
}

}  // namespace

// The page's console commands (the browser test's view into the game), answered as the
// headless driver answers them: "scene" (the screen's id), "hash", "dump" (the running
// scene's node tree), "settings" (every stored value), "where PATH" (the centre in design
// points of the node at PATH, see where()), "battle" (whether the plane is ready and a boss
// is up), "controllers" (the gamepads SDL sees), "context" (the WebGL context: lost now, restores,
// textures reloaded the last time), "autopilot on|off" (the bot plays the battles). The answer
// lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velk_command(const char* what) {
    static std::string answer;
    const std::string ask = what ? what : "";
    nlohmann::ordered_json out;
    if (!g_game) {
        out["error"] = "the game has not started";
    } else if (ask == "scene") {
        out["scene"] = GameManager::sharedGameManager()->getCurrentScene();
    } else if (ask == "hash") {
        out["hash"] = headless::Driver::stateHash();
    } else if (ask == "dump") {
        const s2d::Scene* scene = s2d::Director::getInstance()->getRunningScene();
        out["dump"] = scene ? headless::Driver::dumpNode(scene) : nlohmann::ordered_json();
    } else if (ask.compare(0, 6, "where ") == 0) {
        out["where"] = where(ask.substr(6));
    } else if (ask == "battle") {
        const GamePlayerLayer* battle = headless::Autopilot::findBattle();
        out["battle"] = battle ? nlohmann::ordered_json{{"ready", battle->getIsReadyPlayer()},
                                                        {"boss", battle->isBossPresent()}}
                               : nlohmann::ordered_json();
    } else if (ask == "context") {
        out["context"] = {{"lost", g_game->contextLost},
                          {"restores", g_game->contextRestores},
                          {"textures", g_game->texturesReloaded}};
    } else if (ask == "autopilot on" || ask == "autopilot off") {
        g_game->autopilot.setEnabled(ask == "autopilot on");
        out["autopilot"] = g_game->autopilot.isEnabled();
    } else if (ask == "controllers") {
        // What SDL sees of the browser's gamepads: each one's name, whether it maps to a
        // controller (only those steer), and its left stick's x as the game reads it.
        nlohmann::ordered_json pads = nlohmann::ordered_json::array();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            const char* name = SDL_JoystickNameForIndex(i);
            SDL_GameController* pad =
                SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
            pads.push_back(
                {{"name", name ? name : ""},
                 {"controller", SDL_IsGameController(i) == SDL_TRUE},
                 {"leftx", pad ? SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) : 0}});
        }
        out["controllers"] = pads;
    } else if (ask == "settings") {
        out["settings"] = s2d::Settings::instance().values();
    } else {
        out["error"] = "unknown: " + ask;
    }
    answer = out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return answer.c_str();
}

int runWeb() {
    auto* game = g_game = new WebGame();
    game->options.resources = "/Resources";
    game->options.settings = "/data/settings.xml";
    game->options.sound = true;
    game->run = std::make_unique<HostRun>(game->options, HostKind::Browser);
    // The copy into IndexedDB follows each completed write of the progress.
    s2d::Settings::instance().setOnWritten(pageSaveProgress);
    if (!game->run->start([] { return std::make_unique<GameApplication>(); })) {
        pageFailed("start");
        return 1;
    }
    // Without WebGL SDL falls back to drawing in software onto a 2-D canvas, far too slowly
    // for the game: the page says what is missing instead.
    SDL_RendererInfo info{};
    auto& renderer = static_cast<s2d::sdl::SdlRenderer&>(*s2d::backend().renderer);
    if (SDL_GetRendererInfo(renderer.sdlRenderer(), &info) != 0 ||
        !(info.flags & SDL_RENDERER_ACCELERATED)) {
        s2d::logLevel(s2d::LogLevel::Error, "no WebGL: the renderer is %s",
                      info.name ? info.name : "missing");
        pageFailed("webgl");
        return 1;
    }
    game->run->bridge().setVibrate(
        [](long long ms) { pageVibrate(static_cast<int>(ms > 10000 ? 10000 : ms)); });
    game->run->setBeforeStep([game] { game->autopilot.step(); });
    SDL_AddEventWatch(watchVisibility, game);
    emscripten_set_webglcontextlost_callback("#canvas", game, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", game, EM_FALSE, onContextRestored);
    emscripten_set_main_loop_arg(onFrame, game, 0, EM_FALSE);
    return 0;
}
