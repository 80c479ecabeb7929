// The battle layer's in-battle tutorial and the plane's fire control. The first stage that
// reaches trigger 5 freezes under a veil with an arrow at the shield button until it is tapped;
// trigger 8 does the same for the special attack; the buttons refuse presses until their
// lesson, and the end of both lessons is stored ("step_teach" 4, "have_teach" false). Outside
// the lessons updateTeacher decides, every frame, whether the plane fires. Main thread only.
#include "engine/DLog.h"
#include "game/constants/Language.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/sprites/Enemy.h"
#include "game/sprites/Player.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LayerColor.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/services/Settings.h"

namespace {

// Lesson steps (teachStep).
const int kStepNone = 0;
const int kStepSafeLesson = 1;
const int kStepSafeDone = 2;
const int kStepBishaLesson = 3;
const int kStepAllDone = 4;
// Triggers of the two lessons.
const int kSafeLessonTrigger = 5;
const int kBishaLessonTrigger = 8;
// Frames between a lesson's start and its view.
const int kSafeViewDelay = 190;
const int kBishaViewDelay = 230;

const char* const kArrow = "ui/images/arrow.png";
const char* const kFont = "Arial-BoldMT";
const float kFontSize = 30;

// Up and down by 10 points forever, `half` seconds each way.
void bob(s2d::Node* node, float half) {
    node->runAction(s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::MoveBy::create(half, s2d::Vec2(0, 10)),
                              s2d::MoveBy::create(half, s2d::Vec2(0, -10)))));
}

// A veil, an arrow and a label with consecutive tags from `firstTag`.
void addTeachView(s2d::Node* layer, int firstTag, const s2d::Vec2& arrowAt, const char* text,
                  const s2d::Vec2& labelAt) {
    s2d::LayerColor* veil = s2d::LayerColor::create(s2d::Color4B(0, 0, 0, 50), 480, 800);
    layer->addChild(veil, GamePlayerLayer::kZTop, firstTag);
    s2d::Sprite* arrow = s2d::Sprite::create(kArrow);
    arrow->setAnchorPoint(s2d::Vec2(1, 0));
    arrow->setPosition(arrowAt);
    layer->addChild(arrow, GamePlayerLayer::kZTop, firstTag + 1);
    bob(arrow, 0.5f);
    s2d::Label* label = s2d::Label::create(tr(text), kFont, kFontSize);
    label->setAnchorPoint(s2d::Vec2(0.5f, 0));
    label->setPosition(labelAt);
    layer->addChild(label, GamePlayerLayer::kZTop, firstTag + 2);
    bob(label, 0.3f);
}

}  // namespace

void GamePlayerLayer::updateTeacher() {
    if (!player) return;
    if (isTeaching) {
        bool shown = false;
        if (teachStep == kStepSafeLesson && teachWaiting) {
            if (++teachTimer > kSafeViewDelay) {
                addSafeTeachView();
                shown = true;
            }
        } else if (teachStep == kStepBishaLesson && teachWaiting) {
            if (++teachTimer > kBishaViewDelay) {
                addBishaTeachView();
                shown = true;
            }
        }
        if (shown) {
            setBulletsMove(false);
            teachWaiting = false;
            setEnemyMoveAndShoot(false);
            teachTimer = 0;
            player->setShoot(false);
            isMovePlayer = false;
        }
        return;
    }

    // Fire control.
    if (bishaRunning == 0 && isReadyPlayer) player->setShoot(true);
    if (getChildByTag(kTagBossWarning) && isReadyPlayer) player->setShoot(false);
    // In a boss fight the plane fires while the boss does, once it is ready (a replacement
    // plane holds fire during its entry flight, as everywhere else).
    if (isReadyPlayer && isBossPresent() && boss && boss->isActive())
        player->setShoot(boss->getShoot());
    if (player->getBulletState() == 0) player->pushBulletBox(1);

    // Lesson start.
    if (!isHaveTeach) return;
    const int trigger = getTriggerNum();
    if (trigger == kSafeLessonTrigger && teachStep == kStepNone) {
        isTeaching = true;
        teachWaiting = true;
        teachStep = kStepSafeLesson;
    } else if (trigger == kBishaLessonTrigger && teachStep == kStepSafeDone) {
        isTeaching = true;
        teachWaiting = true;
        teachStep = kStepBishaLesson;
    }
}

void GamePlayerLayer::addSafeTeachView() {
    const s2d::Size win = getWinSize();
    addTeachView(this, kTagSafeTeachVeil, s2d::Vec2(win.width - 15, 80), "使用护盾!",
                 s2d::Vec2(win.width / 2 + 50, win.height / 2 - 200));
}

void GamePlayerLayer::addBishaTeachView() {
    addTeachView(this, kTagBishaTeachVeil, s2d::Vec2(65, 80), "释放必杀！", s2d::Vec2(240, 200));
}

bool GamePlayerLayer::handleTeachTap(const s2d::Vec2& location) {
    const int trigger = getTriggerNum();
    const bool onSafe = getSafeRect().containsPoint(location);
    const bool onSkill = getSkillRect().containsPoint(location);

    // Refusals until each lesson.
    if (teachStep < kStepSafeLesson && trigger <= kSafeLessonTrigger - 1 && onSafe) {
        DLog::d("在护盾教学前不能使用！");
        return false;
    }
    if (bishaRunning == 0 && teachStep <= kStepSafeLesson && onSkill) {
        DLog::d("在必杀教学前不能使用必杀！");
        return false;
    }

    // A lesson ends with its tap even when the waves have moved past its trigger meanwhile
    // (the shield lesson's view may come up only frames before trigger 6): otherwise the
    // battle would stay frozen under the veil.
    if (onSafe && isTeaching && (trigger == kSafeLessonTrigger || teachStep == kStepSafeLesson)) {
        setBulletsMove(true);
        setEnemyMoveAndShoot(true);
        isTeaching = false;
        for (int tag = kTagSafeTeachVeil; tag <= kTagSafeTeachLabel; ++tag) removeChildByTag(tag);
        teachStep = kStepSafeDone;
        isMovePlayer = true;
        DLog::d("（教学）点击了护盾");
    }
    if (onSkill && isTeaching &&
        (trigger == kBishaLessonTrigger || teachStep == kStepBishaLesson)) {
        setBulletsMove(true);
        setEnemyMoveAndShoot(true);
        isTeaching = false;
        for (int tag = kTagBishaTeachVeil; tag <= kTagBishaTeachLabel; ++tag) removeChildByTag(tag);
        if (player) player->setShoot(true);
        teachStep = kStepAllDone;
        isMovePlayer = true;
        s2d::Settings& store = s2d::Settings::instance();
        store.setInt("step_teach", kStepAllDone);
        store.flush();
        store.setBool("have_teach", false);
        store.flush();
        DLog::d("（教学）点击了必杀");
    }
    return true;
}
