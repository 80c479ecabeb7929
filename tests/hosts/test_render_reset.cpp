// The window host when the renderer loses its textures: SDL's render-reset event (a reset
// graphics device) and a renderer made anew (a lost WebGL context that came back) both end
// with every picture and text reloaded, and the scene drawing as it did.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/HostRun.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Application.h"
#include "scene2d/runtime/Director.h"
#include "support/TempDir.h"

namespace {

// A red square in the middle of the screen and a line of white text near the top.
class SquareApp : public s2d::Application {
public:
    bool applicationDidFinishLaunching() override {
        s2d::Director* director = s2d::Director::getInstance();
        director->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
        s2d::Scene* scene = s2d::Scene::create();
        s2d::Sprite* square = s2d::Sprite::create("red.png");
        if (!scene || !square) return false;
        square->setPosition(240, 400);
        scene->addChild(square);
        if (s2d::Label* text = s2d::Label::create("WWWWWWWW", "", 60)) {
            text->setPosition(240, 700);
            scene->addChild(text);
        }
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct Rgb {
    int r, g, b;
};

class RenderReset : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The red square the app shows, 100 x 100.
        s2d::ImageData red;
        red.width = red.height = 100;
        red.rgba.resize(100 * 100 * 4);
        for (std::size_t i = 0; i < red.rgba.size(); i += 4) {
            red.rgba[i] = 255;
            red.rgba[i + 3] = 255;
        }
        ASSERT_TRUE(s2d::sdl::savePng(red, dir_.path() + "/red.png"));
        options_.resources = dir_.path();
        options_.settings = dir_.path() + "/settings.xml";
        options_.hasSeed = true;
        options_.windowWidth = 480;
        options_.windowHeight = 800;
        options_.frames = 2;
        ASSERT_TRUE(run_.start([] { return std::make_unique<SquareApp>(); }));
    }

    // Runs a few steps and reads the window back: the colour in the square's middle, and
    // whether text is drawn in the top band: white glyphs with gaps between them (a texture
    // the renderer does not know is drawn as a solid white box instead).
    void look(Rgb& square, bool& text) {
        static int shot = 0;
        options_.screenshot = dir_.path() + "/shot" + std::to_string(++shot) + ".png";
        ASSERT_EQ(run_.takeScreenshot(), 0);
        SDL_Surface* loaded = IMG_Load(options_.screenshot.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(image, nullptr);
        auto pixel = [image](int x, int y) {
            const auto* p = static_cast<const uint8_t*>(image->pixels) + y * image->pitch + x * 4;
            return Rgb{p[0], p[1], p[2]};
        };
        // Window rows run top down: design y 400 is the middle, y 700 is 100 rows down.
        square = pixel(image->w / 2, image->h / 2);
        int white = 0, left = image->w, right = -1, top = image->h, bottom = -1;
        for (int y = image->h / 8 - 30; y < image->h / 8 + 30; ++y)
            for (int x = 0; x < image->w; ++x) {
                Rgb p = pixel(x, y);
                if (p.r < 200 || p.g < 200 || p.b < 200) continue;
                ++white;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        const int box = (right - left + 1) * (bottom - top + 1);
        text = white > 0 && white < box * 8 / 10;
        SDL_FreeSurface(image);
    }
    static s2d::sdl::SdlRenderer& renderer() {
        return static_cast<s2d::sdl::SdlRenderer&>(*s2d::backend().renderer);
    }

    testsupport::TempDir dir_;
    s2d::LogCapture quiet_;
    DesktopOptions options_;
    HostRun run_{options_};
};

TEST_F(RenderReset, TexturesComeBackAfterTheDeviceLostThem) {
    const struct {
        const char* name;
        std::function<void(HostRun&)> recover;
    } cases[] = {
        {"SDL's render-reset event",
         [](HostRun&) {
             SDL_Event e{};
             e.type = SDL_RENDER_DEVICE_RESET;
             SDL_PushEvent(&e);
         }},
        {"the renderer made anew", [](HostRun& run) { run.renderReset(true); }},
    };
    for (const auto& c : cases) {
        Rgb square{};
        bool text = false;
        look(square, text);
        ASSERT_EQ(square.r, 255) << c.name;
        ASSERT_EQ(square.g, 0) << c.name;
        ASSERT_TRUE(text) << c.name;

        // What a reset does to the textures: the renderer knows none of them any more.
        renderer().deviceReset();
        look(square, text);
        EXPECT_NE(square.g, 0) << c.name << ": without a reload the square is not red";
        EXPECT_FALSE(text) << c.name << ": nor is the text drawn";

        c.recover(run_);
        look(square, text);
        EXPECT_EQ(square.r, 255) << c.name;
        EXPECT_EQ(square.g, 0) << c.name;
        EXPECT_EQ(square.b, 0) << c.name;
        EXPECT_TRUE(text) << c.name;
    }
}

}  // namespace
