// The two loading screens: the percentages and the percent sign as completions are taken, the
// scene each leads to, and finishing also when files cannot be loaded.
#include <algorithm>
#include <string>
#include <vector>

#include "game/gameplay/Loading.h"
#include "game/welcome/UILoading.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "test_frontend_fixture.h"

namespace {

struct Progress {
    std::vector<std::string> numbers;  // each distinct text the number showed, in order
    float lastPercentage = -1;
    int total = 0, arrived = 0;
    bool signTouchesNumber = true;
};

class LoadingTest : public FrontendFixture {
protected:
    // Steps until the current scene is no longer `id`, recording the loader's number.
    Progress watch(int id) {
        Progress p;
        frames(1);
        // Kept past its scene, to read the state the last completion left.
        s2d::RefPtr<LoadingLayerBase> kept(layer<LoadingLayerBase>());
        EXPECT_TRUE(kept);
        if (!kept) return p;
        for (int i = 0; i < 400; ++i) {
            {
                LoadingLayerBase* loader = kept.get();
                auto* number = static_cast<s2d::LabelAtlas*>(
                    loader->getChildByTag(LoadingLayerBase::kTagNumber));
                s2d::Node* sign = loader->getChildByTag(LoadingLayerBase::kTagPercent);
                auto* bar = static_cast<s2d::ProgressTimer*>(
                    loader->getChildByTag(LoadingLayerBase::kTagBar));
                const std::string text = number->getString();
                if (p.numbers.empty() || p.numbers.back() != text) p.numbers.push_back(text);
                // The sign stands at the right edge of the digits shown ("100%" ends in a
                // glyph the strip does not have).
                const std::size_t digits = text == "100%" ? 3 : text.size();
                const float left = number->getPositionX() - number->getContentSize().width / 2;
                if (std::abs(sign->getPositionX() - (left + 17.0f * static_cast<float>(digits))) >
                    0.01f)
                    p.signTouchesNumber = false;
                p.lastPercentage = bar->getPercentage();
                p.total = loader->getTotalCount();
                p.arrived = loader->getArrivedCount();
            }
            if (currentScene() != id) break;
            frames(1);
        }
        return p;
    }
};

TEST_F(LoadingTest, StartUpCountsNineCompletionsThenShowsTheMainMenu) {
    launch();
    Progress p = watch(SCENE_UI_LOADING);
    EXPECT_EQ(p.total, 9);
    EXPECT_EQ(p.numbers, (std::vector<std::string>{"0", "11", "22", "33", "44", "55", "66", "77",
                                                   "88", "100%"}));
    EXPECT_FLOAT_EQ(p.lastPercentage, 100);
    EXPECT_TRUE(p.signTouchesNumber);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
}

TEST_F(LoadingTest, BattleLoadingAdvancesFourPerCentThenStartsTheBattle) {
    launchToMainMenu();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_LOADING);
    Progress p = watch(SCENE_LOADING);
    EXPECT_EQ(p.total, 25);
    std::vector<std::string> expected;
    for (int n = 0; n < 100; n += 4) expected.push_back(std::to_string(n));
    expected.push_back("100%");
    EXPECT_EQ(p.numbers, expected);
    EXPECT_TRUE(p.signTouchesNumber);
    EXPECT_EQ(currentScene(), SCENE_GAME);
    EXPECT_EQ(GameManager::sharedGameManager()->getOldScene(), SCENE_LOADING);
}

// The requests go out a few at a time, yet each completion has arrived before the view takes
// it: the view takes one every kStepsPerCompletion steps, as when all went out at once.
TEST_F(LoadingTest, RequestsGoOutAheadOfTheViewAndTheViewKeepsItsPace) {
    launchToMainMenu();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_LOADING);
    frames(1);  // the first step: the scene runs, the first requests arrive
    s2d::RefPtr<LoadingLayerBase> kept(layer<LoadingLayerBase>());
    ASSERT_TRUE(kept);
    const int total = kept->getTotalCount();
    ASSERT_EQ(total, 25);
    EXPECT_GT(kept->getArrivedCount(), 0);
    std::vector<int> takenAt;
    int maxAhead = 0;
    for (int step = 2; step <= 200 && kept->getLoadedCount() < total; ++step) {
        const int before = kept->getLoadedCount();
        frames(1);
        const int loaded = kept->getLoadedCount();
        if (loaded > before) takenAt.push_back(step);
        if (loaded < total) {
            EXPECT_GT(kept->getArrivedCount(), loaded) << "step " << step << ": the view waits";
        }
        maxAhead = std::max(maxAhead, kept->getIssuedCount() - loaded);
    }
    ASSERT_EQ(static_cast<int>(takenAt.size()), total);
    // The scene runs from the first step; the view counts its steps from the next one.
    for (int k = 0; k < total; ++k)
        EXPECT_EQ(takenAt[static_cast<std::size_t>(k)],
                  1 + LoadingLayerBase::kStepsPerCompletion * (k + 1))
            << "completion " << k + 1;
    EXPECT_LE(maxAhead, LoadingLayerBase::kRequestsAhead + 1);
    EXPECT_LT(maxAhead, total) << "every request went out at once";
}

TEST_F(LoadingTest, BothFinishWhenNoFileCanBeLoaded) {
    testsupport::TempDir empty;
    launch(empty.path());
    Progress start = watch(SCENE_UI_LOADING);
    EXPECT_EQ(start.arrived, 9) << "every request reports, success or not";
    EXPECT_EQ(start.numbers.back(), "100%");
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);

    GameManager::sharedGameManager()->runSceneWithID(SCENE_LOADING);
    Progress battle = watch(SCENE_LOADING);
    EXPECT_EQ(battle.arrived, 25);
    EXPECT_EQ(battle.numbers.back(), "100%");
    EXPECT_EQ(currentScene(), SCENE_GAME);
}

TEST_F(LoadingTest, TheDirectorDeliversTheCompletionOfAnUnreadableAnimationOnce) {
    launch();
    std::vector<bool> results;
    s2d::ArmatureDataManager::instance().addArmatureFileInfoAsync(
        "sprites/none/none.ExportJson", [&](bool ok) { results.push_back(ok); });
    frames(3);
    EXPECT_EQ(results, std::vector<bool>{false});
}

}  // namespace
