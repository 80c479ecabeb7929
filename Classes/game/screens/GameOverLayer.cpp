/*
 * Shows how a stage ended and settles its rewards on the way. init reads the game result and
 * builds the victory or the failure form; the victory form also rates the stage and pays the
 * crystal bonus, so building it changes stored state. Buttons sit in menus of their own and lead
 * to jumpCallback, which picks the next scene by tag. isTeach has to be known before the victory
 * form is built, because it decides whether continue is enabled.
 */
#include "game/screens/GameOverLayer.h"
#include "game/constants/Language.h"

#include <cstdio>
#include <string>

#include "engine/DLog.h"
#include "engine/GameManager.h"
#include "engine/NoTouchLayer.h"
#include "game/constants/Config.h"
#include "game/constants/GamePaths.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItemSprite.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"

namespace {

constexpr const char* kDigits = "ui/images/shuzi02.png";  // glyphs 12 x 16 from '0'
constexpr int kDigitWidth = 12;
constexpr int kDigitHeight = 16;
constexpr const char* kFont = "Arial-BoldMT";
// The rating picture's place: below the title band, above the panel's heading.
const s2d::Vec2 kRatingPosition(240, 675);
constexpr float kRatingScale = 0.75f;

Config* config() {
    return Config::sharedConfig();
}

s2d::LabelAtlas* digitsAt(int value, float x, float y) {
    s2d::LabelAtlas* label =
        s2d::LabelAtlas::create(std::to_string(value), kDigits, kDigitWidth, kDigitHeight, '0');
    label->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    label->setPosition(x, y);
    return label;
}

s2d::Sprite* frameAt(const char* frame, float x, float y) {
    s2d::Sprite* sprite = s2d::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(x, y);
    return sprite;
}

// Up and down by `dy` forever, `seconds` each way.
s2d::Action* bobbing(float dy, float seconds) {
    // The two moves cancel out, so the node is back at its start after each round and does not
    // drift.
    return s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::MoveBy::create(seconds, s2d::Vec2(0, dy)),
                              s2d::MoveBy::create(seconds, s2d::Vec2(0, -dy))));
}

}  // namespace

bool GameOverLayer::init() {
    if (!initWithColor(s2d::Color4B(0, 0, 0, 0), 480, 800)) return false;
    // The colour's alpha dims the layer itself, not its buttons and pictures.
    setCascadeOpacityEnabled(false);
    addChild(NoTouchLayer::create());
    setFocusScope(true);
    scheduleUpdate();
    s2d::SpriteFrameCache& frames = s2d::SpriteFrameCache::instance();
    // Both sheets have to be in the cache before the forms ask for their frames by name.
    frames.addSpriteFramesWithFile("ui/gameover/ui_gameover.plist");
    frames.addSpriteFramesWithFile("ui/gameover/ui_failed.plist");

    // Set before a form is built: rateStage reads passId, and both forms place nodes from winSize.
    passId = config()->getPassindex();
    winSize = s2d::Director::getInstance()->getWinSize();
    switch (config()->getGameResult()) {
        case 0:
            // True means the tutorial is still due. A missing key counts as true, and jumpCallback
            // writes false once the player takes the upgrade button.
            isTeach = s2d::Settings::instance().getBool("over_teacher", true);
            if (isTeach) addTeachOverlay();
            buildVictoryForm();
            break;
        case 1:
            buildFailureForm();
            break;
        // Any other result leaves the layer without a form or buttons; the touch and sound setup
        // below still runs.
        default:
            break;
    }

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(false);
    config()->stopBackground();
    config()->stopAllEffects();
    return true;
}

// The tag does double duty: jumpCallback dispatches on it, and it decides which button gets the
// focus first. The lambda keeps a plain pointer to the layer, which holds the button through the
// menu added here.
void GameOverLayer::addButton(const char* normal, const char* pressed, int tag,
                              const s2d::Vec2& position, bool enabled) {
    s2d::MenuItemSprite* item =
        s2d::MenuItemSprite::create(s2d::Sprite::createWithSpriteFrameName(normal),
                                    s2d::Sprite::createWithSpriteFrameName(pressed),
                                    [this](s2d::Ref* sender) { jumpCallback(sender); });
    item->setTag(tag);
    // On with the game (continue, or another try at a stage) is where the focus starts.
    item->setPreferredFocus(tag == kToStageSelection);
    s2d::Menu* menu = s2d::Menu::create(item);
    menu->setPosition(position);
    menu->setEnabled(enabled);
    // A button held back (continue during the first-victory tutorial) is shown dimmed.
    if (!enabled) menu->setOpacity(kHeldBackOpacity);
    addChild(menu, 5000);
}

// Builds the form and settles the stage in one pass, so it is to run once per layer: a second call
// would pay the bonus again.
void GameOverLayer::buildVictoryForm() {
    float w = winSize.width, h = winSize.height;
    s2d::Sprite* bg = s2d::Sprite::create("ui/images/pic_game_bg.jpg");
    bg->setPosition(240, 350);
    addChild(bg);
    s2d::Sprite* band = s2d::Sprite::create("ui/images/pic_title_bg.png");
    band->setAnchorPoint(s2d::Vec2(0.5f, 0));
    // Anchored at its bottom centre and placed its own height below the top edge, so the band's
    // top meets the screen's. With h 800, a band 60 high would sit at y 740.
    band->setPosition(w / 2, h - band->getContentSize().height);
    // Above the tutorial's dimming at z 5000, so the title stays bright while the panel and the
    // figures darken.
    addChild(band, 10000);
    addChild(frameAt("pic_gameover_title.png", 240, 768), 10000);
    s2d::Sprite* panel = s2d::Sprite::create("ui/images/pic_bg_0.png");
    panel->setPosition(240, 450);
    addChild(panel, 0, kPanelTag);

    addChild(frameAt("pic_diamond_count.png", 150, 510));
    addChild(frameAt("pic_killenemy_count.png", 150, 440));
    addChild(frameAt("pic_score_total.png", 150, 370));

    addButton("btn_jtupgrade_n.png", "btn_jtupgrade_s.png", kToUpgrade, s2d::Vec2(w / 2 - 120, 80),
              true);
    // While the tutorial holds this button back, upgrade is the one way on, and taking it ends the
    // tutorial.
    addButton("btn_go_continue_n.png", "btn_go_continue_s.png", kToStageSelection,
              s2d::Vec2(w / 2 + 120, 80), !isTeach);

    int rating = rateStage();
    s2d::Sprite* stamp = s2d::Sprite::create(ratingPicture(rating));
    stamp->setPosition(kRatingPosition);
    stamp->setScale(kRatingScale);
    addChild(stamp, 0, kRatingTag);
    title2 = frameAt("pic_gameover_title2.png", 240, 609);
    title2->setScale(1.0f);
    addChild(title2);

    scoreLabel = digitsAt(config()->getScoreValue(), 300, 370);
    addChild(scoreLabel);
    killLabel = digitsAt(config()->getKillEnemyCount(), 300, 440);
    addChild(killLabel);

    // A total below the one recorded at the stage start (no crystals can be lost in a
    // battle) shows and pays nothing instead of taking crystals away.
    int gained = s2d::subClamped(config()->getDiamondCount(), config()->getPassDiaCount());
    if (gained < 0) gained = 0;
    int percent = config()->getExtraDiamond();
    // With 150 crystals now and 100 recorded at the stage start, gained is 50; at 20 percent the
    // bonus is 50 * 20 / 100 = 10 and the text reads "+10" after two blanks.
    int bonus = crystalBonus(gained, percent);
    std::string bonusText;
    if (percent >= 1) {
        // Two blanks, the plus sign, at most ten digits and the terminator need 14 bytes.
        char text[32];
        std::snprintf(text, sizeof text, "  +%d", bonus);
        bonusText = text;
    }
    crystalLabel = digitsAt(gained, 300, 510);
    addChild(crystalLabel);
    bonusLabel = s2d::Label::create(bonusText, kFont, 20);
    bonusLabel->setColor(s2d::Color3B(255, 69, 0));
    bonusLabel->setScale(1.0f);
    bonusLabel->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    // Moved right of the figure's centre by the figure's whole width, so the bonus gives way as
    // digits are added: a gain of 50 is 2 * 12 = 24 wide and puts the bonus's centre at x 324.
    bonusLabel->setPosition(crystalLabel->getPosition() +
                            s2d::Vec2(crystalLabel->getContentSize().width, 0));
    addChild(bonusLabel);
    // Paid last: a payment made before the subtraction above would count as part of the gain.
    config()->updateDiamondCount(bonus);
}

// Rates this battle and keeps the stage's best. 90 HP of 200 make 45 percent, rating 2; a stored 3
// is then replaced, a stored 1 stays.
int GameOverLayer::rateStage() {
    int hpMax = config()->getHPMax();
    // A maximum never published (0) leaves no HP to rate: the plainest rating.
    float percent =
        hpMax > 0 ? static_cast<float>(config()->getPlayerHp()) / static_cast<float>(hpMax) * 100.0f
                  : 0.0f;
    DLog::d("玩家剩余HP", percent);
    int rating = ratingForHp(percent);
    if (passId >= 1 && passId <= Config::kStageCount &&
        isBetterRating(rating, getPassSuccessLevel(passId)))
        setPassSuccessLevel(passId, rating);
    // This battle's rating, even when a better one stays stored, so the picture can differ from
    // the record.
    return rating;
}

// Unlike the victory form, this one only shows things: it stores no rating and pays no crystals.
void GameOverLayer::buildFailureForm() {
    float w = winSize.width, h = winSize.height;
    // The battle under the form, its buttons among it, goes dim: only the form's buttons act.
    setOpacity(kFailureDim);
    s2d::Sprite* people = s2d::Sprite::create("ui/images/pic_people.png");
    // Hung by its bottom right corner on the screen's right edge, so it stays flush whatever its
    // width.
    people->setAnchorPoint(s2d::Vec2(1, 0));
    people->setPosition(w, h / 2 - 70);
    addChild(people, 5000);
    addChild(frameAt("pic_uifail_dis_txt.png", w / 2 - 50, h / 2 + 200), 5000);
    s2d::Sprite* shi = s2d::Sprite::createWithSpriteFrameName("pic_shi_txt.png");
    shi->setAnchorPoint(s2d::Vec2(0, 0));
    shi->setPosition(0, h / 2);
    addChild(shi, 5000);
    s2d::Sprite* bai = s2d::Sprite::createWithSpriteFrameName("pic_bai_txt.png");
    bai->setAnchorPoint(s2d::Vec2(1, 0));
    bai->setPosition(w, h / 2 - 80);
    addChild(bai, 5000);
    addButton("btn_uifail_pass_n.png", "btn_uifail_pass_s.png", kToStageSelection,
              s2d::Vec2(w / 2, 210), true);
    addButton("btn_uifail_up_n.png", "btn_uifail_up_s.png", kToUpgrade, s2d::Vec2(w / 2, 140),
              true);
}

void GameOverLayer::addTeachOverlay() {
    addChild(s2d::LayerColor::create(s2d::Color4B(0, 0, 0, 50), 480, 800), 5000, kTeachDimTag);
    s2d::Sprite* arrow = s2d::Sprite::create("ui/images/arrow.png");
    arrow->setAnchorPoint(s2d::Vec2(1, 0));
    arrow->setPosition(85, 130);
    addChild(arrow, 5000, kTeachArrowTag);
    // Same height as the text's bobbing but slower: a round takes 1 s here and 0.6 s there.
    arrow->runAction(bobbing(10, 0.5f));
    s2d::Label* text = s2d::Label::create(tr(kTeachText), kFont, 30);
    text->setAnchorPoint(s2d::Vec2(0.5f, 0));
    text->setPosition(240, 200);
    addChild(text, 5000, kTeachTextTag);
    text->runAction(bobbing(10, 0.3f));
}

void GameOverLayer::onExit() {
    // The gain was worked out while the victory form was built, so clearing the start count here
    // leaves the shown figures alone.
    config()->updatePassDiaCount(0);
    s2d::LayerColor::onExit();
}

bool GameOverLayer::onTouchBegan(s2d::Touch*) {
    return true;
}

void GameOverLayer::update(float) {}

void GameOverLayer::jumpCallback(s2d::Ref* item) {
    // A sender that is no node ends the call before any sound or scene change.
    auto* node = dynamic_cast<s2d::Node*>(item);
    if (!node) return;
    s2d::RefPtr<GameOverLayer> keep(this);  // leaving the parent may release the layer
    config()->playButtonSound();
    switch (node->getTag()) {
        case kToStageSelection:
            DLog::d("跳到选择关卡");
            GameManager::sharedGameManager()->runSceneWithID(SCENE_PASS);
            break;
        case kToUpgrade:
            // Flushed before the scene changes, so the choice outlasts the program. The failure
            // form's upgrade button carries the same tag and therefore ends the tutorial too.
            s2d::Settings::instance().setBool("over_teacher", false);
            s2d::Settings::instance().flush();
            DLog::d("进入战机强化界面");
            GameManager::sharedGameManager()->runSceneWithID(SCENE_WEAPON_BOX);
            break;
        default:
            // Returns instead of breaking, so an unknown tag keeps the layer in place.
            return;
    }
    removeFromParent();
}

// --- ratings and bonus ---

int GameOverLayer::getPassSuccessLevel(int pass) {
    // 0 lies outside the ratings 1 to 3, and isBetterRating takes it as nothing stored yet.
    if (pass < 1 || pass > Config::kStageCount) return 0;
    return config()->getLevelSuccess(pass);
}

void GameOverLayer::setPassSuccessLevel(int pass, int rating) {
    if (pass < 1 || pass > Config::kStageCount) return;
    config()->updateLevelSuccess(pass, rating);
}

// Both limits are strict: exactly 65 gives 2 and exactly 35 gives 3.
int GameOverLayer::ratingForHp(float percent) {
    if (percent > 65) return 1;
    if (percent > 35) return 2;
    return 3;
}

// Lower numbers are better. Against a stored 2, rating 1 wins while 2 and 3 do not; a stored 0
// fails the first test, so the first rating is accepted whatever it is.
bool GameOverLayer::isBetterRating(int rating, int stored) {
    return !(stored >= kRatingBest && stored <= rating);
}

int GameOverLayer::crystalBonus(int gained, int percent) {
    if (percent < 1) return 0;
    // Multiplied as long long because the product can outgrow int, then clamped back. The division
    // drops the rest: 55 at 15 percent is 825 / 100 = 8.
    return s2d::clampToInt(static_cast<long long>(gained) * percent / 100);
}

const char* GameOverLayer::ratingPicture(int rating) {
    switch (rating) {
        case 1:
            return kRatingPerfectPic;
        case 2:
            return kRatingGoodPic;
        case 3:
            return kRatingNormalPic;
        default:
            return "";
    }
}
