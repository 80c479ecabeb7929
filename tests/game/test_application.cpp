// The application frame: the start-up sequence, the background and foreground hooks with
// the sound switches, and the two base layers every screen builds on.
#include <memory>
#include <string>
#include <vector>

#include "engine/BasicLayer.h"
#include "engine/GameApplication.h"
#include "engine/GameManager.h"
#include "engine/NoTouchLayer.h"
#include "game/constants/Config.h"
#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "test_config_fixture.h"

namespace {

class ApplicationTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameManager::sharedGameManager()->reset();
        s2d::FileUtils::instance().setSearchPaths(
            {dir_, std::string(VELK_SOURCE_DIR) + "/Resources"});
        writeResource("music/bg_music.ogg", "ogg");
        writeResource("music/fire_effect.ogg", "ogg");
        director()->setFrameSize(s2d::Size(960, 1600));
        app_ = std::make_unique<GameApplication>();
    }
    void TearDown() override {
        app_.reset();
        GameManager::sharedGameManager()->reset();
        GameFixture::TearDown();
    }
    s2d::Director* director() { return s2d::Director::getInstance(); }

    std::unique_ptr<GameApplication> app_;
};

TEST_F(ApplicationTest, LaunchSetsUpTheFrameAndStartsTheLoadingScreen) {
    store().setBool("selected_once", true);
    director()->setDisplayStats(true);
    ASSERT_TRUE(app_->applicationDidFinishLaunching());

    EXPECT_EQ(director()->getWinSize().width, 480);
    EXPECT_EQ(director()->getWinSize().height, 800);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_TRUE(logs_->contains("frameSize.width = 960.000000"));
    EXPECT_TRUE(logs_->contains("frameSize.height = 1600.000000"));

    EXPECT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_UI_LOADING);
    director()->step();
    ASSERT_NE(director()->getRunningScene(), nullptr);
    ASSERT_EQ(director()->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_STREQ(director()->getRunningScene()->getChildren()[0]->className(), "UILoading");

    // What reached the file: the first stage unlocked, the host preference still to take.
    store().reload();
    EXPECT_FALSE(store().getBool("selected_once", true));
    EXPECT_TRUE(store().getBool("open_pass_0", false));
    EXPECT_EQ(Config::sharedConfig()->getWeaponBoxUpgradeInfos().size(), 5u);
    EXPECT_TRUE(s2d::assertionMessages().empty());
}

TEST_F(ApplicationTest, BackgroundAndForegroundHonourTheSwitches) {
    struct Case {
        bool music, effects;
    };
    for (const Case& c :
         {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        s2d::installBackend(s2d::makeNullBackend());
        store().setBool("audio_on", true);
        store().setBool("effect_on", true);
        Config::sharedConfig()->playBackgroundMusic("music/bg_music.ogg", true);
        Config::sharedConfig()->playEffect("music/fire_effect.ogg");
        ASSERT_TRUE(nullAudio().isMusicPlaying());
        store().setBool("audio_on", c.music);
        store().setBool("effect_on", c.effects);

        app_->applicationDidEnterBackground();
        EXPECT_FALSE(director()->isAnimating());
        EXPECT_TRUE(director()->isPaused());
        EXPECT_TRUE(nullAudio().isMusicPaused());
        EXPECT_TRUE(nullAudio().effectsPaused());

        app_->applicationWillEnterForeground();
        EXPECT_TRUE(director()->isAnimating());
        EXPECT_FALSE(director()->isPaused());
        EXPECT_EQ(nullAudio().isMusicPlaying(), c.music) << c.music << c.effects;
        EXPECT_EQ(nullAudio().effectsPaused(), !c.effects) << c.music << c.effects;
    }
}

TEST_F(ApplicationTest, ForegroundResumesADirectorTheGameHadPaused) {
    director()->pause();  // a dialog was open
    app_->applicationDidEnterBackground();
    app_->applicationWillEnterForeground();
    EXPECT_FALSE(director()->isPaused());
}

// Records the touches that reach it.
class RecordingLayer : public s2d::Layer {
public:
    S2D_CREATE_FUNC(RecordingLayer)
    bool onTouchBegan(s2d::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

TEST_F(ApplicationTest, GuardLayerSwallowsEveryTouch) {
    director()->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
    s2d::Scene* scene = s2d::Scene::create();
    struct Under {
        int priority;
        bool reached;
    };
    const std::vector<Under> handlers = {{-129, true}, {-127, false}, {0, false}, {7, false}};
    std::vector<RecordingLayer*> layers;
    for (const Under& u : handlers) {
        RecordingLayer* l = RecordingLayer::create();
        l->setTouchPriority(u.priority);
        l->setSwallowsTouches(false);
        l->setTouchEnabled(true);
        scene->addChild(l);
        layers.push_back(l);
    }
    NoTouchLayer* guard = NoTouchLayer::create();
    ASSERT_NE(guard, nullptr);
    scene->addChild(guard, 100);
    director()->runWithScene(scene);
    director()->step();

    s2d::TouchDispatcher* touches = director()->getTouchDispatcher();
    EXPECT_TRUE(touches->isRegistered(guard));
    for (const s2d::Vec2& p : {s2d::Vec2(10, 10), s2d::Vec2(240, 400), s2d::Vec2(-5, 900)}) {
        touches->touchBegan(1, p);
        touches->touchEnded(1, p);
    }
    for (std::size_t i = 0; i < handlers.size(); ++i)
        EXPECT_EQ(layers[i]->began, handlers[i].reached ? 3 : 0) << handlers[i].priority;

    guard->removeFromParent();
    EXPECT_FALSE(touches->isRegistered(guard));
}

TEST_F(ApplicationTest, BasicLayerKnowsTheWindow) {
    director()->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
    BasicLayer* layer = BasicLayer::create();
    ASSERT_NE(layer, nullptr);
    s2d::Rect r = layer->getWinRect();
    EXPECT_EQ(r.origin.x, 0);
    EXPECT_EQ(r.origin.y, 0);
    EXPECT_EQ(r.size.width, 480);
    EXPECT_EQ(r.size.height, 800);
}

}  // namespace
