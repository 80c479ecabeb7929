#pragma once
// The result of a stage, in one of two forms chosen from the game result at creation.
// Victory (result 0, in the result scene): the crystals gained, the kills and the score; the
// crystal bonus is paid and the stage's best rating stored as the form is built, and the new
// rating's picture is shown below the title; "upgrade" and "continue" (the latter locked
// during the first-victory tutorial). Failure (result 1, over the battle layer): to stage
// selection or to the upgrade screen. Nothing under the layer takes a touch. Leaving the
// stage clears "pass_diamond_count". Main thread only.
#include "scene2d/core/Geometry.h"
#include "scene2d/nodes/LayerColor.h"

namespace s2d {
class Label;
class LabelAtlas;
class Sprite;
}  // namespace s2d

class GameOverLayer : public s2d::LayerColor {
public:
    static constexpr int kTouchPriority = 8;
    // Button item tags (what jumpCallback dispatches on).
    static constexpr int kToStageSelection = 2;
    static constexpr int kToUpgrade = 3;
    // Opacity of a button that does not react yet (continue during the first-victory tutorial).
    static constexpr uint8_t kHeldBackOpacity = 120;
    // How dark the failure form makes the battle under it (the layer's own black).
    static constexpr uint8_t kFailureDim = 150;
    // Children.
    static constexpr int kPanelTag = 999;
    static constexpr int kRatingTag = 1003;
    static constexpr int kTeachDimTag = 10000;
    static constexpr int kTeachArrowTag = 10001;
    static constexpr int kTeachTextTag = 10002;
    static constexpr const char* kTeachText = "加强火力！";
    // Ratings: 1 best (more than 65 % of the HP left), 2 (more than 35 %), 3.
    static constexpr int kRatingBest = 1;
    static constexpr int kRatingWorst = 3;

    S2D_CREATE_FUNC(GameOverLayer)
    bool init() override;
    const char* className() const override { return "GameOverLayer"; }

    // True while the first-victory tutorial is shown.
    virtual bool getIsTeach() const { return isTeach; }
    virtual void setIsTeach(bool teach) { isTeach = teach; }

    // Resets "pass_diamond_count" to 0 (flushed): the next stage start records it anew.
    void onExit() override;
    // Claims every touch (the buttons take theirs first).
    bool onTouchBegan(s2d::Touch* touch) override;
    // Scheduled every frame; nothing to do.
    void update(float dt) override;

    // Both buttons: tag 2 to stage selection, tag 3 to the upgrade screen (ends the
    // first-victory tutorial); then the layer leaves its parent. Other tags: nothing.
    void jumpCallback(s2d::Ref* item);

    // The stored best rating of stage 1 ... 8 ("level_success_<pass>"); other stages 0.
    static int getPassSuccessLevel(int pass);
    // Stores it (not flushed); other stages write nothing.
    static void setPassSuccessLevel(int pass, int rating);

    // The rating for `percent` of the HP left: > 65 gives 1, > 35 gives 2, else 3.
    static int ratingForHp(float percent);
    // Whether `rating` replaces the stored `stored`: unless 1 <= stored <= rating.
    static bool isBetterRating(int rating, int stored);
    // The bonus on `gained` crystals at `percent` (integer, truncated; 0 below 1 %).
    static int crystalBonus(int gained, int percent);
    // The picture of rating 1 ... 3 (empty for any other value).
    static const char* ratingPicture(int rating);

    int getPassId() const { return passId; }
    // The victory figures (null on the failure form).
    s2d::LabelAtlas* getScoreLabel() const { return scoreLabel; }
    s2d::LabelAtlas* getKillLabel() const { return killLabel; }
    s2d::LabelAtlas* getCrystalLabel() const { return crystalLabel; }
    s2d::Label* getBonusLabel() const { return bonusLabel; }

private:
    void buildVictoryForm();
    void buildFailureForm();
    void addTeachOverlay();
    // Computes the rating from the HP left, stores it when better, returns it.
    int rateStage();
    // A button of its own menu, centred at `position`.
    void addButton(const char* normal, const char* pressed, int tag, const s2d::Vec2& position,
                   bool enabled);

    int passId = 0;
    s2d::Size winSize;
    bool isTeach = false;
    s2d::LabelAtlas* scoreLabel = nullptr;    // child
    s2d::LabelAtlas* killLabel = nullptr;     // child
    s2d::LabelAtlas* crystalLabel = nullptr;  // child
    s2d::Label* bonusLabel = nullptr;         // child
    s2d::Sprite* title2 = nullptr;            // child
};
