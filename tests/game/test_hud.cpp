// The battle HUD, the pause menu and the 3-2-1 count-down: the figures shown, pausing, the
// sound switch in both directions, and the resume exactly 3 s after continue with no touch
// reaching the battle meanwhile.
#include <string>
#include <vector>

#include "game/gameplay/GamePlayUILayer.h"
#include "game/gameplay/PauseLayer.h"
#include "game/gameplay/TimerLayer.h"
#include "game/screens/QuestionDlg.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/services/AudioEngine.h"
#include "test_screen_fixture.h"

namespace {

using screentest::BattleStandIn;
using screentest::ScreenFixture;

// The HUD with the battle calls counted (the battle layer itself is not under test).
class CountingHud : public GamePlayUILayer {
public:
    S2D_CREATE_FUNC(CountingHud)
    int pauses = 0, resumes = 0;

protected:
    void pauseBattle() override { ++pauses; }
    void resumeBattle() override { ++resumes; }
};

class HudTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        battle = addBattle();
        hud = CountingHud::create();
        battle->addChild(hud, 5000, 1000);
    }

    PauseLayer* pauseMenu() { return dynamic_cast<PauseLayer*>(hud->getChildByTag(1001)); }
    TimerLayer* countDown() {
        for (s2d::Node* child : hud->getChildren())
            if (auto* timer = dynamic_cast<TimerLayer*>(child)) return timer;
        return nullptr;
    }
    // The numbers the count-down shows (tags 100 + n).
    std::vector<int> numbersShown() {
        std::vector<int> shown;
        if (TimerLayer* timer = countDown())
            for (int n = 0; n <= 3; ++n)
                if (timer->getChildByTag(TimerLayer::kNumberTag + n)) shown.push_back(n);
        return shown;
    }
    void tapPause() { tap(470, 790); }
    void tapContinue() { tap(240, 510); }
    void tapSound() { tap(PauseLayer::kSoundX, PauseLayer::kSoundY); }
    s2d::Vec2 soundMenuPosition(int tag) { return pauseMenu()->getChildByTag(tag)->getPosition(); }

    BattleStandIn* battle = nullptr;
    CountingHud* hud = nullptr;
};

TEST_F(HudTest, ShowsCrystalsAndLivesEveryFrame) {
    store().setInt("diamond_count", 1234);
    store().setInt("life_count", 3);
    step();
    EXPECT_EQ(hud->getDiamondLabel()->getString(), "1234");
    EXPECT_EQ(hud->getLifeLabel()->getString(), "3");
    store().setInt("diamond_count", 40);
    store().setInt("life_count", 0);
    step();
    EXPECT_EQ(hud->getDiamondLabel()->getString(), "40");
    EXPECT_EQ(hud->getLifeLabel()->getString(), "0");
    // The lives stand beside the heart: a third of its unscaled width to the right.
    s2d::Sprite* heart = hud->getLifeIcon();
    EXPECT_FLOAT_EQ(hud->getLifeLabel()->getPositionX(),
                    heart->getPositionX() + heart->getContentSize().width / 3);
    EXPECT_FLOAT_EQ(hud->getLifeLabel()->getPositionY(), heart->getPositionY());
}

TEST_F(HudTest, PauseButtonOpensOneMenuAndFreezesTheBattle) {
    s2d::AudioEngine::instance().playBackgroundMusic("music/bg_music.ogg", true);
    tapPause();
    ASSERT_NE(pauseMenu(), nullptr);
    EXPECT_EQ(pauseMenu()->getZOrder(), 5000);
    EXPECT_EQ(hud->pauses, 1);
    EXPECT_FALSE(hud->getPauseMenu()->isEnabled());
    EXPECT_TRUE(nullAudio().isMusicPaused());
    EXPECT_TRUE(nullAudio().effectsPaused());

    // A second press on the pause button and a finger on the battle reach nothing.
    tapPause();
    tap(100, 200);
    EXPECT_EQ(hud->pauses, 1);
    EXPECT_EQ(battle->touches, 0);
    int menus = 0;
    for (s2d::Node* child : hud->getChildren()) menus += dynamic_cast<PauseLayer*>(child) ? 1 : 0;
    EXPECT_EQ(menus, 1);
}

TEST_F(HudTest, ContinueCountsThreeTwoOneAndResumesExactlyThreeSecondsLater) {
    store().setBool("audio_on", true);
    tapPause();
    int played = s2d::AudioEngine::instance().effectsPlayed();
    tapContinue();  // the count-down starts in this step
    EXPECT_EQ(pauseMenu(), nullptr);
    ASSERT_NE(countDown(), nullptr);
    // "3-2-1" and the button.
    EXPECT_EQ(s2d::AudioEngine::instance().effectsPlayed(), played + 2);
    EXPECT_EQ(s2d::AudioEngine::instance().lastEffect(), "music/button_effect.ogg");
    EXPECT_EQ(numbersShown(), std::vector<int>{3});
    EXPECT_NE(countDown()->getChildByTag(TimerLayer::kRingTag), nullptr);

    // The step that took the finger counts: the battle resumes in the 180th step (3 s of
    // game time) from the press, showing 2 from the 60th and 1 from the 120th.
    std::vector<int> seen;
    int steps = 1;
    while (hud->resumes == 0 && steps < 400) {
        // The battle gets no finger and the pause button stays off all along.
        director()->queueInput(s2d::InputKind::TouchBegan, 1, s2d::Vec2(240, 200));
        director()->queueInput(s2d::InputKind::TouchEnded, 1, s2d::Vec2(240, 200));
        step();
        ++steps;
        if (hud->resumes) break;
        EXPECT_FALSE(hud->getPauseMenu()->isEnabled()) << steps;
        std::vector<int> shown = numbersShown();
        ASSERT_EQ(shown.size(), 1u) << steps;
        if (shown[0] != (seen.empty() ? 3 : seen.back())) {
            seen.push_back(shown[0]);
            EXPECT_EQ(steps, shown[0] == 2 ? 60 : 120) << shown[0];
        }
    }
    EXPECT_EQ(steps, 180);
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
    EXPECT_EQ(hud->resumes, 1);
    EXPECT_EQ(battle->touches, 0);
    EXPECT_EQ(countDown(), nullptr);
    EXPECT_TRUE(hud->getPauseMenu()->isEnabled());
    step(120);
    EXPECT_EQ(hud->resumes, 1);
}

TEST_F(HudTest, SoundSwitchBothWays) {
    struct Case {
        bool audioOn;  // when the menu opens
        int shownTag;  // the switch at (240, 410)
    };
    for (const Case& c :
         {Case{true, PauseLayer::kSoundOffMenuTag}, Case{false, PauseLayer::kSoundOnMenuTag}}) {
        store().setBool("audio_on", c.audioOn);
        store().setBool("effect_on", c.audioOn);
        s2d::AudioEngine::instance().stopBackgroundMusic();
        tapPause();
        ASSERT_NE(pauseMenu(), nullptr);
        int parkedTag = c.shownTag == PauseLayer::kSoundOffMenuTag ? PauseLayer::kSoundOnMenuTag
                                                                   : PauseLayer::kSoundOffMenuTag;
        EXPECT_EQ(soundMenuPosition(c.shownTag), s2d::Vec2(240, 410)) << c.audioOn;
        EXPECT_EQ(soundMenuPosition(parkedTag), s2d::Vec2(720, 410)) << c.audioOn;

        tapSound();
        // The two switches trade places at once; both keys follow.
        EXPECT_EQ(soundMenuPosition(parkedTag), s2d::Vec2(240, 410)) << c.audioOn;
        EXPECT_EQ(soundMenuPosition(c.shownTag), s2d::Vec2(720, 410)) << c.audioOn;
        EXPECT_EQ(store().getBool("audio_on", true), !c.audioOn);
        EXPECT_EQ(store().getBool("effect_on", true), !c.audioOn);
        if (c.audioOn) {
            EXPECT_FALSE(nullAudio().isMusicPlaying());
            EXPECT_EQ(nullAudio().effectsActive(), 0u);
        } else {
            EXPECT_TRUE(nullAudio().isMusicPlaying());
            EXPECT_NE(nullAudio().musicPath().find("music/bg_music.ogg"), std::string::npos);
            EXPECT_FALSE(nullAudio().effectsPaused());
        }
        // Still paused, and a second press of the hidden place changes it back.
        EXPECT_EQ(hud->resumes, 0);
        tapSound();
        EXPECT_EQ(store().getBool("audio_on", true), c.audioOn);
        tapContinue();
        step(180);
        ASSERT_EQ(hud->resumes, 1);
        hud->resumes = 0;
    }
}

TEST_F(HudTest, ResumingHonoursTheSoundSwitches) {
    s2d::AudioEngine::instance().playBackgroundMusic("music/bg_music.ogg", true);
    for (bool on : {false, true}) {
        tapPause();
        store().setBool("audio_on", on);
        store().setBool("effect_on", on);
        tapContinue();
        step(180);
        EXPECT_EQ(nullAudio().isMusicPaused(), !on) << on;
        EXPECT_EQ(nullAudio().effectsPaused(), !on) << on;
    }
}

TEST_F(HudTest, MainMenuAsksFirst) {
    tapPause();
    tap(240, 310);
    auto* question = dynamic_cast<ReturnDlg*>(pauseMenu()->getChildByTag(3000));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getZOrder(), 7000);
    EXPECT_FALSE(pauseMenu()->isTouchEnabled());
    step(30);  // popped in

    // The pause menu under the question does not react.
    tapContinue();
    EXPECT_EQ(countDown(), nullptr);
    EXPECT_EQ(currentScene(), -1);

    tap(140, 250);  // cancel: only the question goes
    ASSERT_NE(pauseMenu(), nullptr);
    EXPECT_EQ(pauseMenu()->getChildByTag(3000), nullptr);
    EXPECT_EQ(currentScene(), -1);
    EXPECT_EQ(hud->resumes, 0);

    tap(240, 310);
    step(30);
    tap(340, 250);  // confirm
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
}

}  // namespace
