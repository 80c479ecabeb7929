// contact_print: draws the built content through the engine and the SDL renderer into PNG
// pages for a person to look at: every frame of every sprite sheet with its name, every
// plane, enemy, boss and effect animation in the movements the game plays, and the game's
// Chinese texts as labels, then each screen of the game as it shows after a few seconds.
//
// Usage: contact_print RESOURCES_DIR CONTENT_DIR OUT_DIR (SDL_VIDEODRIVER=offscreen works).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LayerColor.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"

#include "engine/GameApplication.h"
#include "engine/GameManager.h"

namespace {

const float kW = 720, kH = 1200;  // page size, design points = pixels

std::string g_resources, g_out;
// Borrowed: the installed backend owns the renderer, so this is valid only until main installs the
// null backend.
s2d::sdl::SdlRenderer* g_renderer = nullptr;
// Numbers the output files across all pages and also tells shoot whether a scene is already
// running.
int g_pages = 0;

// A file that cannot be opened gives an empty string, which callers then see as no lines or as
// text that does not parse.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Blank lines and lines starting with '#' are left out.
std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(slurp(path));
    std::string l;
    while (std::getline(in, l))
        if (!l.empty() && l[0] != '#') out.push_back(l);
    return out;
}

// The size test comes first because the unsigned subtraction would wrap when `t` is the longer
// string.
bool endsWith(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

s2d::Label* label(const std::string& text, float size,
                  s2d::Color3B color = s2d::Color3B(230, 230, 230)) {
    s2d::Label* l = s2d::Label::create(text, "Arial-BoldMT", size);
    if (l) l->setColor(color);
    return l;
}

// A fresh page: dark background with a grey checker (so transparency shows) and a title.
s2d::Scene* newPage(const std::string& title) {
    s2d::Scene* scene = s2d::Scene::create();
    scene->addChild(s2d::LayerColor::create(s2d::Color4B(18, 20, 28, 255), kW, kH));
    // Every second row starts one square further right: y = 40 gives 1 % 2 * 40 = 40, y = 80 gives
    // 0. With steps of 80 in x this makes the checker.
    for (int y = 0; y < kH; y += 40)
        for (int x = (y / 40) % 2 * 40; x < kW; x += 80) {
            s2d::LayerColor* c = s2d::LayerColor::create(s2d::Color4B(30, 33, 44, 255), 40, 40);
            c->setPosition(s2d::Vec2(x, y));
            scene->addChild(c);
        }
    // Sits in the top 50 points, which the page grids leave free, and at z 10 above their cells at
    // 2 and 3.
    s2d::Label* t = label(title, 22, s2d::Color3B(255, 220, 120));
    t->setPosition(s2d::Vec2(kW / 2, kH - 20));
    scene->addChild(t, 10);
    return scene;
}

// Runs `frames` steps on the page and writes it as OUT/NN_name.png.
void shoot(s2d::Scene* scene, const std::string& name, int frames = 2) {
    s2d::Director* d = s2d::Director::getInstance();
    // The director needs a running scene before one can be replaced, so the first page takes the
    // other call. This relies on shoot making page 0.
    if (g_pages == 0)
        d->runWithScene(scene);
    else
        d->replaceScene(scene);
    for (int i = 0; i < frames; ++i) d->step();
    d->render(*g_renderer);
    g_renderer->endFrame();
    s2d::ImageData shot;
    char file[512];
    // The counter moves on here, before the write, so a page that fails to save still uses up its
    // number.
    std::snprintf(file, sizeof file, "%s/%02d_%s.png", g_out.c_str(), g_pages++, name.c_str());
    if (!g_renderer->readPixels(shot) || !s2d::sdl::savePng(shot, file))
        std::fprintf(stderr, "contact_print: cannot write %s\n", file);
    else
        std::printf("%s\n", file);
}

// Scales `node` (content size w x h) to fit a box and centres it there.
void fit(s2d::Node* node, float cx, float cy, float boxW, float boxH, bool enlarge = false) {
    // The smaller ratio wins, so the whole node fits: 200 x 100 in a box of 100 x 100 gets
    // min(0.5, 1) = 0.5. Unless `enlarge` is set the scale is capped at 1, and a node without size
    // keeps 1, which avoids dividing by zero.
    s2d::Size s = node->getContentSize();
    float scale = 1;
    if (s.width > 0 && s.height > 0) scale = std::min(boxW / s.width, boxH / s.height);
    if (!enlarge) scale = std::min(scale, 1.0f);
    node->setScale(scale);
    node->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    node->setPosition(s2d::Vec2(cx, cy));
}

// The plist path is relative to the resources folder; the frames are the keys of its "frames"
// dictionary.
struct SheetFrames {
    std::string plist;
    std::vector<std::string> frames;
};

// Every frame of every sheet, six columns, sheet by sheet, as many pages as it takes.
void sheetPages(const std::vector<SheetFrames>& sheets) {
    const int cols = 6, rows = 8;
    // 720 / 6 gives cells 120 wide and (1200 - 50) / 8 gives 143.75 high, 48 to a page.
    const float cellW = kW / cols, cellH = (kH - 50) / rows;
    s2d::Scene* page = nullptr;
    // Starts as if a page were full, so the first frame opens page one through the same branch as
    // later ones. Without any frames no page is made.
    int cell = cols * rows, pageNo = 0;
    std::string current;
    for (const SheetFrames& sheet : sheets) {
        // Has to run before the loop below looks the frames up by name.
        s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet.plist);
        for (const std::string& frame : sheet.frames) {
            if (cell == cols * rows) {
                // A full page is written only when another frame needs room; the last page is
                // written after the loops. File names count from 0 and titles from 1, so "sheets0"
                // is titled 1.
                if (page) shoot(page, "sheets" + std::to_string(pageNo++));
                page = newPage("sprite sheets " + std::to_string(pageNo + 1));
                cell = 0;
            }
            int c = cell % cols, r = cell / cols;
            // y grows upwards, so rows are subtracted from the top. Cell 7 is column 1, row 1: cx
            // = 120 + 60 = 180, cy = 1150 - 143.75 - 71.875 = 934.375.
            float cx = c * cellW + cellW / 2, cy = kH - 50 - r * cellH - cellH / 2;
            // A frame that yields no sprite still gets its cell and captions, so the gap shows on
            // the page.
            if (s2d::Sprite* s = s2d::Sprite::createWithSpriteFrameName(frame)) {
                fit(s, cx, cy + 10, cellW - 8, cellH - 34);
                page->addChild(s, 2);
            }
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole
            // name.
            std::string shortSheet = sheet.plist.substr(sheet.plist.rfind('/') + 1);
            s2d::Label* n = label(frame, 11);
            fit(n, cx, cy - cellH / 2 + 16, cellW - 4, 14);
            page->addChild(n, 3);
            s2d::Label* p = label(shortSheet, 9, s2d::Color3B(120, 170, 255));
            fit(p, cx, cy - cellH / 2 + 5, cellW - 4, 10);
            page->addChild(p, 3);
            ++cell;
        }
    }
    if (page) shoot(page, "sheets" + std::to_string(pageNo));
}

// `index` counts only while `movement` is empty; with a name set it is ignored.
struct Shot {
    std::string armature;
    std::string movement;  // empty: by index
    int index;
};

// A grid of animations, each in a movement, captioned, after `frames` steps.
void animationPage(const std::string& name, const std::string& title,
                   const std::vector<Shot>& shots, int cols, int frames) {
    s2d::Scene* page = newPage(title);
    // Rounds up: 11 shots in 4 columns give (11 + 3) / 4 = 3 rows. The max below keeps an empty
    // list from dividing by zero.
    int rows = (static_cast<int>(shots.size()) + cols - 1) / cols;
    float cellW = kW / cols, cellH = (kH - 50) / std::max(1, rows);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        float cx = c * cellW + cellW / 2, cy = kH - 50 - r * cellH - cellH / 2;
        s2d::Armature* a = s2d::Armature::create(shots[i].armature);
        std::string caption =
            shots[i].armature + " " +
            (shots[i].movement.empty() ? "#" + std::to_string(shots[i].index) : shots[i].movement);
        if (a) {
            if (shots[i].movement.empty())
                a->getAnimation()->playByIndex(shots[i].index);
            else
                a->getAnimation()->play(shots[i].movement);
            // The holder takes the scale and the place in the grid, so the armature itself only
            // has its anchor changed.
            s2d::Node* holder = s2d::Node::create();
            holder->addChild(a);
            // The armature's origin sits at its position: centre its first-pose box.
            s2d::Size s = a->getContentSize();
            // The inner max guards against a box without size, the outer min keeps small
            // animations from being enlarged. The 30 points taken off the height leave room for
            // the caption.
            float scale = std::min(1.0f, std::min((cellW - 10) / std::max(1.0f, s.width),
                                                  (cellH - 30) / std::max(1.0f, s.height)));
            a->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
            holder->setScale(scale);
            holder->setPosition(s2d::Vec2(cx, cy + 8));
            page->addChild(holder, 2);
        } else {
            // A missing animation keeps its cell, with the caption saying so.
            caption += " (missing)";
        }
        s2d::Label* l = label(caption, 13);
        fit(l, cx, cy - cellH / 2 + 10, cellW - 4, 16);
        page->addChild(l, 3);
    }
    shoot(page, name, frames);
}

void textPage(const std::vector<std::string>& texts) {
    s2d::Scene* page = newPage("labels (TrueType, any font name)");
    // Labels run down from 1130 in steps of 44 until y falls below 40, so at most 25 fit and
    // further texts are dropped.
    float y = kH - 70;
    const char* fonts[] = {"Arial-BoldMT", "Helvetica", "Marker Felt"};
    int i = 0;
    for (const std::string& t : texts) {
        // The fonts take turns by text. A label that cannot be made is skipped without using up a
        // line, but the turn still passes on.
        s2d::Label* l = s2d::Label::create(t, fonts[i++ % 3], 28);
        if (!l) continue;
        l->setPosition(s2d::Vec2(kW / 2, y));
        page->addChild(l, 2);
        y -= 44;
        if (y < 40) break;
    }
    shoot(page, "labels");
}

// The game's own screens, each shot after `frames` steps, from a fresh settings file.
void screenPages() {
    s2d::Director* d = s2d::Director::getInstance();
    // The director has been running the contact pages until now; the game's start-up sets up its
    // own run after this.
    d->reset();
    std::string settings = g_out + "/contact-settings.xml";
    // Removed before opening so that nothing from an earlier run shows in the screens, and again
    // at the end.
    std::remove(settings.c_str());
    s2d::Settings::instance().open(settings);
    d->setFrameSize(s2d::Size(480, 800));
    GameApplication app;
    if (!app.applicationDidFinishLaunching()) return;
    // The game launches at 480 x 800 and is then drawn at the page size. Both are 3:5, so the
    // picture keeps its proportions.
    d->setFrameSize(s2d::Size(kW, kH));
    struct Screen {
        int id;
        const char* name;
        int frames;
    };
    const Screen screens[] = {{SCENE_UI_LOADING, "screen_loading", 30},
                              {SCENE_MAIN_MENU, "screen_main_menu", 90},
                              {SCENE_CHOOSE, "screen_plane_selection", 90},
                              {SCENE_PASS, "screen_stage_selection", 90},
                              {SCENE_WEAPON_BOX, "screen_weapon_box", 90},
                              {SCENE_LOADING, "screen_battle_loading", 30},
                              {SCENE_GAME, "screen_battle", 600}};
    // A battle of stage 1 in stage mode, as the stage selection leaves it.
    s2d::Settings::instance().setInt("game_style", 0);
    // Both settings have to be in place before the loop reaches the battle screens.
    s2d::Settings::instance().setInt("pass_index", 1);
    // Does not go through shoot, because here GameManager switches the scenes. The file numbers
    // carry on from the contact pages.
    for (const Screen& s : screens) {
        GameManager::sharedGameManager()->runSceneWithID(s.id);
        for (int i = 0; i < s.frames; ++i) d->step();
        d->render(*g_renderer);
        s2d::ImageData shot;
        char file[512];
        std::snprintf(file, sizeof file, "%s/%02d_%s.png", g_out.c_str(), g_pages++, s.name);
        if (g_renderer->readPixels(shot) && s2d::sdl::savePng(shot, file))
            std::printf("%s\n", file);
    }
    // Runs while `app` is still alive, since that local goes away only on return.
    d->reset();
    std::remove(settings.c_str());
}

}  // namespace

// The exit status is 2 for a wrong number of arguments and 1 when SDL or its window cannot start.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: contact_print RESOURCES_DIR CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    g_resources = argv[1];
    std::string content = argv[2];
    g_out = argv[3];
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "contact_print: SDL: %s\n", SDL_GetError());
        return 1;
    }
    {
        // The enclosing block ends before SDL_Quit, so the window is destroyed while SDL is still
        // running.
        auto window = s2d::sdl::SdlWindow::open("contact print", static_cast<int>(kW),
                                                static_cast<int>(kH), false);
        if (!window) return 1;
        s2d::Backend backend;
        backend.renderer = window->makeRenderer();
        backend.images = s2d::sdl::makeImageCodec();
        backend.fonts = s2d::sdl::makeFontEngine();
        backend.audio = std::make_unique<s2d::NullAudio>();
        // Taken before the move below, which leaves `backend` without its renderer.
        g_renderer = static_cast<s2d::sdl::SdlRenderer*>(backend.renderer.get());
        s2d::installBackend(std::move(backend));
        s2d::FileUtils::instance().setSearchPaths({g_resources});
        s2d::Director* d = s2d::Director::getInstance();
        s2d::Size px = window->drawableSize();
        d->setFrameSize(px);
        d->setDesignResolutionSize(kW, kH, s2d::ResolutionPolicy::ShowAll);

        // Sheets: those the game names and those the animations name, in file order.
        std::vector<SheetFrames> sheets;
        std::set<std::string> seen;
        std::vector<std::string> animations;
        auto addSheet = [&](const std::string& plist) {
            // A sheet can be listed in files.txt and also named by an animation; the set lets it
            // through once. A path that fails to parse is not tried again either.
            if (!seen.insert(plist).second) return;
            s2d::PlistValue root;
            if (!s2d::PlistValue::parse(slurp(g_resources + "/" + plist), root)) return;
            const s2d::PlistValue* frames = root.get("frames");
            // Property lists without a "frames" dictionary are not sprite sheets and are passed
            // over.
            if (!frames || !frames->isDict()) return;
            SheetFrames s{plist, {}};
            for (const auto& m : frames->members()) s.frames.push_back(m.first);
            sheets.push_back(s);
        };
        for (const std::string& f : lines(content + "/files.txt")) {
            // rfind with position 0 can match only at the start, so this leaves out paths
            // beginning with "particle/".
            if (endsWith(f, ".plist") && f.rfind("particle/", 0) != 0) addSheet(f);
            if (endsWith(f, ".ExportJson")) {
                animations.push_back(f);
                s2d::ArmatureFileData data;
                // Animations name their sheets relative to their own folder: "a/b.ExportJson"
                // naming "c.plist" becomes "a/c.plist".
                if (s2d::parseArmatureJson(slurp(g_resources + "/" + f), data, nullptr))
                    for (const auto& s : data.sheets) addSheet(f.substr(0, f.rfind('/') + 1) + s);
            }
        }
        sheetPages(sheets);

        // Armatures are created by name on the pages below, so their files have to be registered
        // first.
        for (const std::string& f : animations)
            s2d::ArmatureDataManager::instance().addArmatureFileInfo(f);
        // Four planes by five movements on a grid of five columns: one row for each plane.
        std::vector<Shot> planes;
        for (const char* p : {"fj01", "fj02", "fj03", "fj04"})
            for (const char* m : {"putong", "ptleft", "bianshen", "baozou", "bzright"})
                planes.push_back({p, m, 0});
        animationPage("planes", "planes: putong ptleft bianshen baozou bzright", planes, 5, 20);
        // An empty movement name plays the movement at index 0.
        std::vector<Shot> enemies;
        for (const char* e :
             {"piaofuxingdiji01", "piaofuxingdiji02", "piaofuxingdiji03", "piaofuxingdiji04",
              "chongjixingdiji01", "chongjixingdiji02", "chongjixingdiji03", "shejixingdiji01",
              "shejixingdiji02", "shejixingdiji03", "shejixingdiji04", "buchongxingdiji"})
            enemies.push_back({e, "", 0});
        animationPage("enemies", "ordinary enemies", enemies, 4, 20);
        // Six bosses by three movements on three columns, so each row follows one boss through its
        // forms.
        std::vector<Shot> bosses;
        for (int b = 1; b <= 6; ++b)
            for (const char* m : {"putong", "bianshen", "bianshenhou"})
                bosses.push_back({"boss0" + std::to_string(b), m, 0});
        animationPage("bosses", "bosses: putong bianshen bianshenhou", bosses, 3, 30);
        std::vector<Shot> effects = {
            {"liaoji01", "", 0},    {"liaoji02", "", 0},   {"liaoji03", "", 0},
            {"fjfire", "", 0},      {"zuanshi_01", "", 0}, {"jinggao", "Animation1", 0},
            {"loading00", "", 0},   {"guangxiao", "", 0},  {"shandian_00", "", 0},
            {"shandian_01", "", 0}, {"shandian_02", "", 0}};
        animationPage("effects", "wingmen, flame, crystal, warning, loading, glow, lasers", effects,
                      4, 20);
        textPage({"确定要退出吗？", "使用护盾!", "释放必杀！", "暴走模式", "关卡选择", "选择战机",
                  "武器库 升级", "胜利 失败 继续", "星际战机 VELKARION", "载入中……",
                  "获得水晶 x 500", "Arial-BoldMT 0123456789"});
        screenPages();
        // The scenes are dropped and the SDL backend is replaced while the window still exists.
        // After this g_renderer must not be used.
        s2d::Director::getInstance()->reset();
        s2d::installBackend(s2d::makeNullBackend());
    }
    SDL_Quit();
    return 0;
}
