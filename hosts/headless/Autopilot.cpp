#include "hosts/headless/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/game/constants/Config.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/game/gameplay/GameScene.h"
#include "Classes/game/sprites/Bullet.h"
#include "Classes/game/sprites/Enemy.h"
#include "Classes/game/sprites/Player.h"
#include "Classes/game/sprites/Property.h"
#include "Classes/game/sprites/UnitSprite.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/TouchDispatcher.h"

namespace headless {
namespace {

constexpr int kFinger = 0;
constexpr int kDirections = 16;
// Extra room kept around every bullet and body, design points.
constexpr float kMargin = 8.0f;
// Steps ahead at which the goal distance of a move is judged.
constexpr int kGoalLookahead = 8;
// The finger is put back on the plane when it has drifted this far from it.
constexpr float kResync = 60.0f;
// Items are fetched within these distances (power-ups, crystals).
constexpr float kPowerUpReach = 260.0f;
constexpr float kCrystalReach = 140.0f;
// Below an enemy, the plane keeps at least this far under it.
constexpr float kUnderGap = 220.0f;
// Where taps land: inside the special-attack (0, 0, 100, 100) and shield (380, 0, 100, 100)
// hit rectangles.
const s2d::Vec2 kSkillTap(50, 50);
const s2d::Vec2 kSafeTap(430, 50);
constexpr float kPi = 3.14159265358979f;

s2d::TouchDispatcher* touches() {
    return s2d::Director::getInstance()->getTouchDispatcher();
}

float clampTo(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}

bool inside(const s2d::Size& win, const s2d::Vec2& p) {
    return p.x >= 0 && p.x <= win.width && p.y >= 0 && p.y <= win.height;
}

}  // namespace

GamePlayerLayer* Autopilot::findBattle() {
    s2d::Scene* scene = s2d::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<GamePlayerLayer*>(scene->getChildByTag(GameScene::kLayerTag));
}

void Autopilot::setEnabled(bool on) {
    if (!on && fingerDown_) lift(finger_);
    enabled_ = on;
}

void Autopilot::touch(const char* kind, const s2d::Vec2& at) {
    s2d::TouchDispatcher* t = touches();
    if (kind[0] == 'd')
        t->touchBegan(kFinger, at);
    else if (kind[0] == 'm')
        t->touchMoved(kFinger, at);
    else
        t->touchEnded(kFinger, at);
    if (record_) {
        // Nine significant digits give every float back exactly.
        char line[96];
        std::snprintf(line, sizeof line, "touch %s %.9g %.9g", kind, static_cast<double>(at.x),
                      static_cast<double>(at.y));
        record_->push_back(line);
    }
}

void Autopilot::press(const s2d::Vec2& at) {
    touch("down", at);
    finger_ = at;
    fingerDown_ = true;
}

void Autopilot::lift(const s2d::Vec2& at) {
    touch("up", at);
    finger_ = at;
    fingerDown_ = false;
}

void Autopilot::tap(const s2d::Vec2& at) {
    // A button acts only for a touch that began on it: the steering finger is lifted where it
    // is, and the tap goes down and up on the button.
    if (fingerDown_) lift(finger_);
    press(at);
    lift(at);
    ++stats_.taps;
}

void Autopilot::step() {
    if (!enabled_) return;
    GamePlayerLayer* battle = findBattle();
    if (battle != battle_) {
        // A new battle (or none): the finger of the old one is gone with its scene.
        battle_ = battle;
        fingerDown_ = false;
        lastSeen_.clear();
    }
    if (!battle) return;
    Player* plane = battle->getShip();
    const bool over = battle->getGameState() != GamePlayerLayer::kStateRunning ||
                      battle->getChildByTag(GamePlayerLayer::kTagResult) != nullptr;
    if (over) {
        if (fingerDown_) lift(plane ? plane->getPosition() : s2d::Vec2(240, 400));
        return;
    }
    if (!plane) {
        gatherThreats(battle);
        return;
    }
    // A lesson view waits for its button.
    if (battle->getChildByTag(GamePlayerLayer::kTagSafeTeachVeil)) {
        tap(kSafeTap);
        return;
    }
    if (battle->getChildByTag(GamePlayerLayer::kTagBishaTeachVeil)) {
        tap(kSkillTap);
        return;
    }
    // The special attack goes to a boss on screen (a refused press is not tried again soon).
    Config* config = Config::sharedConfig();
    if (skillCooldown_ > 0) --skillCooldown_;
    if (hunting_ && skillCooldown_ == 0 && battle->getBoss() && battle->getIsReadyPlayer() &&
        !battle->getIsTeaching() && config->getSkillCount() >= 1 &&
        battle->getBishaRunning() == 0 && !battle->getSkillPending() &&
        inside(battle->getWinSize(), battle->getBoss()->getPosition())) {
        tap(kSkillTap);
        skillCooldown_ = kSkillRetryFrames;
        if (battle->getSkillPending()) ++stats_.specialAttacks;
        return;
    }
    steer(battle);
}

void Autopilot::gatherThreats(GamePlayerLayer* battle) {
    threats_.clear();
    std::map<const s2d::Node*, s2d::Vec2> seen;
    for (s2d::Node* child : battle->getChildren()) {
        const int tag = child->getTag();
        if (tag == GamePlayerLayer::kTagEnemyBullet) {
            auto* bullet = dynamic_cast<Bullet*>(child);
            if (!bullet || !bullet->isActive() || bullet->getHPValue() < 1) continue;
            s2d::Vec2 v = bullet->getMoveEnable() ? bullet->getVelocity() : s2d::Vec2();
            threats_.push_back({bullet->collideRect(), v});
        } else if (tag == GamePlayerLayer::kTagEnemy) {
            auto* enemy = dynamic_cast<UnitSprite*>(child);
            if (!enemy || !enemy->isActive() || !enemy->isVisible()) continue;
            const s2d::Vec2 at = enemy->getPosition();
            s2d::Vec2 v;
            auto it = lastSeen_.find(child);
            if (it != lastSeen_.end()) v = at - it->second;
            seen[child] = at;
            threats_.push_back({enemy->collideRect(), v});
        }
    }
    lastSeen_.swap(seen);
}

float Autopilot::danger(const s2d::Rect& box, const s2d::Vec2& velocity) const {
    const s2d::Size win = battle_ ? battle_->getWinSize() : s2d::Size(480, 800);
    float total = 0;
    for (const Threat& t : threats_) {
        for (int step = 0; step <= kHorizon; ++step) {
            const float k = static_cast<float>(step);
            s2d::Rect plane = box;
            plane.origin.x = clampTo(box.origin.x + velocity.x * k, -box.size.width / 2,
                                     win.width - box.size.width / 2);
            plane.origin.y = clampTo(box.origin.y + velocity.y * k, kMinY, win.height - 100);
            s2d::Rect threat(t.box.origin.x + t.velocity.x * k - kMargin,
                             t.box.origin.y + t.velocity.y * k - kMargin,
                             t.box.size.width + 2 * kMargin, t.box.size.height + 2 * kMargin);
            if (plane.intersectsRect(threat)) {
                const float soon = static_cast<float>(kHorizon + 1 - step);
                total += soon * soon;
                break;
            }
        }
    }
    return total;
}

s2d::Vec2 Autopilot::goal(GamePlayerLayer* battle, const s2d::Vec2& plane) const {
    const s2d::Size win = battle->getWinSize();
    s2d::Vec2 want(plane.x, kCruiseY);
    // Items within reach come first.
    float bestItem = 1e9f;
    for (s2d::Node* child : battle->getChildren()) {
        if (child->getTag() != GamePlayerLayer::kTagItem) continue;
        auto* item = dynamic_cast<Property*>(child);
        if (!item || !item->isActive() || !inside(win, item->getPosition())) continue;
        const float reach = item->isStar() ? kCrystalReach : kPowerUpReach;
        const s2d::Vec2 d = item->getPosition() - plane;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y);
        if (dist < reach && dist < bestItem) {
            bestItem = dist;
            want = item->getPosition();
        }
    }
    if (bestItem < 1e9f) {
        want.y = std::max(want.y, kMinY);
        return want;
    }
    if (!hunting_) {
        want.x = win.width / 2;
        return want;
    }
    // Otherwise line up under the boss, or under the nearest enemy on screen.
    const s2d::Node* target = nullptr;
    if (Enemy* boss = battle->getBoss()) {
        if (inside(win, boss->getPosition())) target = boss;
    }
    if (!target) {
        float best = 1e9f;
        for (s2d::Node* child : battle->getChildren()) {
            if (child->getTag() != GamePlayerLayer::kTagEnemy) continue;
            auto* enemy = dynamic_cast<UnitSprite*>(child);
            if (!enemy || !enemy->isActive() || !enemy->isVisible()) continue;
            const s2d::Vec2 at = enemy->getPosition();
            if (!inside(win, at) || at.y < plane.y + 60) continue;
            const float cost = std::fabs(at.x - plane.x) + 0.3f * (at.y - plane.y);
            if (cost < best) {
                best = cost;
                target = child;
            }
        }
    }
    if (target) {
        want.x = target->getPosition().x;
        want.y = std::min(kCruiseY, target->getPosition().y - kUnderGap);
    }
    want.x = clampTo(want.x, 30, win.width - 30);
    want.y = clampTo(want.y, kMinY, win.height - 200);
    return want;
}

void Autopilot::steer(GamePlayerLayer* battle) {
    gatherThreats(battle);
    Player* plane = battle->getShip();
    if (!plane || !battle->getIsReadyPlayer() || !battle->getIsMovePlayer() ||
        !battle->getCanSteer()) {
        return;
    }
    const s2d::Vec2 at = plane->getPosition();
    if (fingerDown_) {
        const s2d::Vec2 drift = finger_ - at;
        if (std::sqrt(drift.x * drift.x + drift.y * drift.y) > kResync) lift(finger_);
    }
    if (!fingerDown_) {
        press(at);
        return;
    }
    const s2d::Vec2 want = goal(battle, at);
    const s2d::Rect box = plane->collideRect();
    s2d::Vec2 best;
    float bestScore = 1e30f;
    for (int ring = 0; ring <= 2; ++ring) {
        const int count = ring == 0 ? 1 : kDirections;
        const float speed = kMaxStep * static_cast<float>(ring) / 2.0f;
        for (int i = 0; i < count; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / kDirections;
            const s2d::Vec2 v(speed * std::cos(a), speed * std::sin(a));
            // The closest the move comes to the goal within the look-ahead.
            float closest = 1e9f;
            for (int t = 1; t <= kGoalLookahead; ++t) {
                const float k = static_cast<float>(t);
                const s2d::Vec2 d = want - (at + s2d::Vec2(v.x * k, v.y * k));
                closest = std::min(closest, std::sqrt(d.x * d.x + d.y * d.y));
            }
            const float score = danger(box, v) * 1000.0f + closest;
            if (score < bestScore) {
                bestScore = score;
                best = v;
            }
        }
    }
    // A goal nearer than the chosen step is reached exactly, when that is as safe.
    const s2d::Vec2 toGoal = want - at;
    const float gap = std::sqrt(toGoal.x * toGoal.x + toGoal.y * toGoal.y);
    const float len = std::sqrt(best.x * best.x + best.y * best.y);
    if (gap < len && danger(box, toGoal) <= danger(box, best)) best = toGoal;
    if (best.x == 0 && best.y == 0) return;
    s2d::Vec2 next = finger_ + best;
    next.y = std::max(next.y, kMinY);  // a finger low down would release onto a button
    touch("move", next);
    finger_ = next;
    ++stats_.moves;
}

}  // namespace headless
