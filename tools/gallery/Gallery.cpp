// screen_gallery: plays the real game through the headless driver's commands, drawn by the SDL
// renderer into a window (SDL_VIDEODRIVER=offscreen works), and writes a PNG of every screen a
// player meets: loading, menus, the battle with its lessons, special attack, boss, pause and
// count-down, the result forms, the weapon box, help, the options and the return question.
//
// Usage: screen_gallery RESOURCES_DIR OUT_DIR [LANGUAGE]. Starts from a fresh settings file in
// OUT_DIR, with LANGUAGE (zh, en, ...) chosen as the player would; Chinese without it.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Classes/engine/GameApplication.h"
#include "Classes/engine/GameManager.h"
#include "Classes/game/constants/Config.h"
#include "Classes/game/constants/Language.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/game/sprites/Effect.h"
#include "Classes/game/sprites/Enemy.h"
#include "Classes/game/sprites/Player.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/TransitionFade.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/Settings.h"

namespace {

using Battle = GamePlayerLayer;

class Gallery {
public:
    Gallery(s2d::sdl::SdlRenderer& renderer, std::string out)
        : renderer_(renderer), out_(std::move(out)) {}

    headless::Driver driver;

    void feed(const std::string& line) { driver.feed(line); }
    void frames(int n) { feed("frames " + std::to_string(n)); }
    void tap(float x, float y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        feed("touch down " + at);
        feed("touch up " + at);
        frames(1);
    }
    static int scene() { return GameManager::sharedGameManager()->getCurrentScene(); }
    static Battle* battle() { return headless::Autopilot::findBattle(); }

    // Steps until `done` holds (true) or `limit` frames have passed (false, and said).
    bool until(const char* what, const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        if (done()) return true;
        std::fprintf(stderr, "gallery: gave up waiting for %s\n", what);
        ok_ = false;
        return false;
    }
    bool untilScene(int id, int limit = 600) {
        if (!until(("scene " + std::to_string(id)).c_str(), [id] { return scene() == id; }, limit))
            return false;
        // The switch happens at the next step; then the fade in and the screen's entry.
        frames(1);
        until(
            "the fade",
            [] {
                return !dynamic_cast<s2d::TransitionFade*>(
                    s2d::Director::getInstance()->getRunningScene());
            },
            120);
        frames(2);
        return true;
    }
    bool battleHas(int tag) {
        Battle* b = battle();
        return b && b->getChildByTag(tag);
    }

    // Draws the running scene and writes OUT/NN_name.png.
    void shot(const std::string& name) {
        s2d::Director::getInstance()->render(renderer_);
        s2d::ImageData image;
        char file[512];
        std::snprintf(file, sizeof file, "%s/%02d_%s.png", out_.c_str(), ++count_, name.c_str());
        if (renderer_.readPixels(image) && s2d::sdl::savePng(image, file)) {
            std::printf("%s\n", file);
        } else {
            std::fprintf(stderr, "gallery: cannot write %s\n", file);
            ok_ = false;
        }
    }

    bool ok() const { return ok_; }

private:
    s2d::sdl::SdlRenderer& renderer_;
    std::string out_;
    int count_ = 0;
    bool ok_ = true;
};

// Flies the plane into the nearest enemy on screen until it is lost (no shield charges left).
void ram(Gallery& g) {
    s2d::TouchDispatcher* touches = s2d::Director::getInstance()->getTouchDispatcher();
    Battle* layer = g.battle();
    if (!layer || !layer->getShip()) return;
    s2d::Vec2 finger = layer->getShip()->getPosition();
    touches->touchBegan(0, finger);
    for (int i = 0; i < 60 * 60 && layer->getShip(); ++i) {
        s2d::Vec2 target;
        float best = 1e9f;
        for (s2d::Node* child : layer->getChildren()) {
            if (child->getTag() != Battle::kTagEnemy || !child->isVisible()) continue;
            const s2d::Vec2 at = child->getPosition();
            if (at.x < 0 || at.x > 480 || at.y < 0 || at.y > 800) continue;
            const s2d::Vec2 d = at - layer->getShip()->getPosition();
            const float dist = std::sqrt(d.x * d.x + d.y * d.y);
            if (dist < best) {
                best = dist;
                target = d;
            }
        }
        if (best < 1e9f && best > 0) {
            const float step = std::min(best, 10.0f);
            finger = finger + s2d::Vec2(target.x / best * step, target.y / best * step);
            touches->touchMoved(0, finger);
        }
        g.frames(1);
    }
    touches->touchEnded(0, finger);
}

// Enemies of a wave on screen and an explosion going off.
bool busySky(Gallery& g) {
    Battle* b = g.battle();
    if (!b) return false;
    int enemies = 0;
    bool explosion = false;
    for (s2d::Node* child : b->getChildren()) {
        const s2d::Vec2 at = child->getPosition();
        const bool inView = at.x > 20 && at.x < 460 && at.y > 200 && at.y < 760;
        if (child->getTag() == Battle::kTagEnemy && child->isVisible() && inView) ++enemies;
        if (child->getZOrder() == Effect::kExplosionZ &&
            std::string(child->className()) == "Sprite")
            explosion = true;
    }
    return enemies >= 4 && explosion;
}

// An enemy in the window that a hit has just made flash.
bool flashingEnemy(Gallery& g) {
    Battle* b = g.battle();
    if (!b) return false;
    for (s2d::Node* child : b->getChildren()) {
        auto* enemy = dynamic_cast<Enemy*>(child);
        const s2d::Vec2 at = child->getPosition();
        if (enemy && enemy->isVisible() && at.y > 250 && at.y < 700 &&
            enemy->hitFlashOpacity() > Enemy::kHitFlashOpacity / 2)
            return true;
    }
    return false;
}

// The boss has come down into the window.
bool bossInView(Gallery& g) {
    Battle* b = g.battle();
    return b && b->getBoss() && b->getBoss()->getPositionY() < 700;
}

void play(Gallery& g) {
    // Start-up loading, main menu, help.
    g.frames(1);
    g.shot("startup_loading");
    if (!g.untilScene(SCENE_MAIN_MENU)) return;
    g.frames(30);
    g.shot("main_menu");
    // The first direction key only shows the keyboard focus (on stage mode); the second moves
    // it to boss mode.
    g.feed("key right");
    g.feed("key right");
    g.frames(5);
    g.shot("main_menu_focus");
    g.feed("key back");
    g.frames(30);
    g.shot("quit_question");
    g.feed("key back");  // cancel
    g.frames(5);
    g.tap(70, 50);
    g.frames(30);
    g.shot("help");
    g.tap(240, 100);
    g.frames(10);
    g.tap(70, 110);
    g.frames(30);
    g.shot("options");
    g.tap(240, 256);  // close
    g.frames(10);

    // Stage mode: plane selection (shown on plane 2), stage 1.
    g.tap(240, 250);
    if (!g.untilScene(SCENE_CHOOSE)) return;
    g.tap(430, 320);
    g.tap(430, 320);
    g.frames(90);
    g.shot("plane_selection");
    // The taps hid the focus: the first key shows it on start, the second takes it to back
    // (left and right would turn the strip).
    g.feed("key down");
    g.feed("key down");
    g.frames(5);
    g.shot("plane_selection_focus_back");
    g.feed("key up");  // start again, and the taps go on
    g.tap(50, 320);  // back to plane 0, which the autopilot flies best
    g.tap(50, 320);
    g.tap(350, 60);
    if (!g.untilScene(SCENE_PASS)) return;
    g.frames(30);
    g.shot("stage_selection");
    g.tap(350, 60);
    if (!g.untilScene(SCENE_LOADING, 120)) return;
    g.shot("battle_loading");
    if (!g.untilScene(SCENE_GAME)) return;

    // The battle of a first-time player, flown by the autopilot.
    g.feed("autopilot on");
    g.frames(60 * 5);
    g.until(
        "a wave and an explosion", [&] { return busySky(g); }, 60 * 40);
    g.shot("battle");
    g.until(
        "an enemy flashing from a hit", [&] { return flashingEnemy(g); }, 60 * 20);
    g.shot("enemy_hit_flash");
    g.until(
        "the shield lesson", [&] { return g.battleHas(Battle::kTagSafeTeachVeil); }, 60 * 120);
    g.feed("autopilot off");
    g.frames(20);
    g.shot("shield_lesson");
    g.feed("autopilot on");
    g.until(
        "the special-attack lesson", [&] { return g.battleHas(Battle::kTagBishaTeachVeil); },
        60 * 120);
    g.feed("autopilot off");
    g.frames(20);
    g.shot("special_attack_lesson");
    g.feed("autopilot on");
    g.until(
        "the special attack", [&] { return g.battleHas(Battle::kTagBiShaFirst); }, 120);
    g.until(
        "all eight bombers in view",
        [&] {
            for (int tag = Battle::kTagBiShaFirst; tag <= Battle::kTagBiShaLast; ++tag) {
                s2d::Node* bomber = g.battle() ? g.battle()->getChildByTag(tag) : nullptr;
                if (!bomber || bomber->getPositionY() < 60 || bomber->getPositionY() > 740)
                    return false;
            }
            return true;
        },
        240);
    g.shot("special_attack");
    g.until(
        "the end of the special attack", [&] { return !g.battleHas(Battle::kTagBiShaFirst); },
        60 * 20);
    g.frames(10);
    g.shot("special_attack_cleared");

    // Pause, the return question, continue and the count-down (the script's own finger).
    g.frames(60);
    g.feed("autopilot off");
    g.tap(470, 790);
    g.frames(10);
    g.shot("pause_menu");
    g.feed("key down");  // shows the focus on continue
    g.feed("key down");  // moves it to the sound switch
    g.frames(5);
    g.shot("pause_menu_focus");
    g.tap(240, 210);
    g.frames(30);
    g.shot("pause_options");
    g.tap(240, 256);  // close
    g.frames(5);
    g.tap(240, 310);
    g.frames(30);
    g.shot("return_question");
    g.tap(140, 250);  // cancel
    g.frames(5);
    g.tap(240, 510);  // continue
    g.frames(70);
    g.shot("countdown");
    g.frames(120);
    g.feed("autopilot on");

    // The boss, the victory banner and form, the weapon box.
    g.until(
        "the boss on screen", [&] { return bossInView(g); }, 60 * 180);
    g.frames(45);
    g.shot("battle_boss");
    g.until(
        "the victory", [&] { return g.battleHas(Battle::kTagResult); }, 60 * 240);
    g.frames(20);
    g.shot("victory_banner");
    if (!g.untilScene(SCENE_GAME_OVER)) return;
    g.frames(30);
    g.shot("victory_form");
    g.tap(120, 80);  // upgrade: the only way on after a first victory
    if (!g.untilScene(SCENE_WEAPON_BOX)) return;
    g.frames(30);
    g.shot("weapon_box");
    g.tap(410, 523);  // the first row's upgrade: the toast, then the lesson points back
    g.frames(10);
    g.shot("weapon_box_upgraded");

    // A failure: stage 2 with no shield charges left, flown into an enemy.
    g.feed("autopilot off");
    g.feed("set safe_count 0");
    g.feed("battle 2 1 0");
    if (!g.untilScene(SCENE_GAME)) return;
    g.frames(60 * 4);
    ram(g);
    g.until(
        "the failure form", [&] { return g.battleHas(Battle::kTagResult); }, 180);
    g.frames(30);
    g.shot("failure_form");

    // Boss mode through the menus: stage selection, back, back, boss mode, plane 3, stage 1.
    g.tap(240, 210);
    if (!g.untilScene(SCENE_PASS)) return;
    g.tap(130, 60);
    if (!g.untilScene(SCENE_CHOOSE)) return;
    g.tap(130, 60);
    if (!g.untilScene(SCENE_MAIN_MENU)) return;
    g.tap(405, 250);
    if (!g.untilScene(SCENE_CHOOSE)) return;
    for (int i = 0; i < 3; ++i) g.tap(430, 320);
    g.tap(350, 60);
    if (!g.untilScene(SCENE_PASS)) return;
    g.tap(350, 60);
    if (!g.untilScene(SCENE_GAME)) return;
    g.feed("autopilot on");
    g.until(
        "the boss on screen", [&] { return bossInView(g); }, 60 * 60);
    g.frames(60);
    g.shot("boss_mode");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: screen_gallery RESOURCES_DIR OUT_DIR [LANGUAGE]\n");
        return 2;
    }
    const std::string resources = argv[1], out = argv[2];
    const std::string language = argc == 4 ? argv[3] : Language::kSource;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::string settings = out + "/settings.xml";
    std::filesystem::remove(settings, ec);

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gallery: SDL: %s\n", SDL_GetError());
        return 1;
    }
    bool ok = false;
    {
        auto window = s2d::sdl::SdlWindow::open("Velkarion gallery", 480, 800, false);
        if (!window) return 1;
        s2d::Backend backend = s2d::sdl::makeDesktopBackend(*window);
        auto* renderer = static_cast<s2d::sdl::SdlRenderer*>(backend.renderer.get());
        s2d::installBackend(std::move(backend));
        s2d::FileUtils::instance().setSearchPaths({resources});
        s2d::Settings::instance().open(settings);
        if (!Language::instance().choose(language)) {
            std::fprintf(stderr, "gallery: the content has no language %s\n", language.c_str());
            return 2;
        }
        s2d::setRandomSeed(20130101);
        s2d::Director::getInstance()->setFrameSize(window->drawableSize());
        {
            Gallery gallery(*renderer, out);
            auto app = std::make_unique<GameApplication>();
            if (app->applicationDidFinishLaunching()) {
                play(gallery);
                ok = gallery.ok();
                for (const std::string& text : Language::instance().untranslated()) {
                    std::fprintf(stderr, "gallery: no %s text for \"%s\"\n", language.c_str(),
                                 text.c_str());
                    ok = false;
                }
            }
            s2d::Director::getInstance()->reset();
            app.reset();
        }
        s2d::installBackend(s2d::makeNullBackend());
    }
    SDL_Quit();
    return ok ? 0 : 1;
}
