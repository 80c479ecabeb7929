/*
 * Builds and drives a boss health display of one back picture and two bars that split a single
 * health value between them. build() starts the slide while the nodes are still hidden, so show()
 * has only to make them visible. update() then turns hit points into percentages, and
 * hideAndReset() prepares the same nodes for another boss. Any of the three nodes may be null, and
 * each use checks for that.
 */
#include "game/gameplay/BossBar.h"

#include "scene2d/actions/MoveBy.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/nodes/Sprite.h"

namespace {

s2d::ProgressTimer* makeBar(s2d::Node* parent, const char* frame) {
    s2d::ProgressTimer* bar =
        s2d::ProgressTimer::create(s2d::Sprite::createWithSpriteFrameName(frame));
    if (!bar) return nullptr;
    bar->setType(s2d::ProgressType::Bar);
    bar->setMidpoint(s2d::Vec2(0, 0));  // fills from the left
    bar->setBarChangeRate(s2d::Vec2(1, 0));
    bar->setAnchorPoint(s2d::Vec2(0.5f, 0));
    bar->setPosition(BossBar::kX, BossBar::kStartY);
    bar->setPercentage(100);
    bar->setVisible(false);
    parent->addChild(bar, BossBar::kZBars);
    // The back picture gets the same start, distance and duration in build(), which keeps the
    // three nodes aligned during the slide.
    bar->runAction(s2d::MoveBy::create(BossBar::kSlideSeconds, s2d::Vec2(0, BossBar::kSlideY)));
    return bar;
}

}  // namespace

void BossBar::build(s2d::Node* parent) {
    if (!parent) return;
    back = s2d::Sprite::createWithSpriteFrameName("pic_bosshpbar_bg.png");
    if (back) {
        back->setAnchorPoint(s2d::Vec2(0.5f, 0));
        back->setPosition(kX, kStartY);
        back->setVisible(false);
        parent->addChild(back, kZBack);
        back->runAction(s2d::MoveBy::create(kSlideSeconds, s2d::Vec2(0, kSlideY)));
    }
    // The upper bar is added after the lower one and so drawn above it.
    lower = makeBar(parent, "pic_bosshpbar2.png");
    upper = makeBar(parent, "pic_bosshpbar.png");
}

void BossBar::show() {
    if (back) back->setVisible(true);
    if (lower) lower->setVisible(true);
    if (upper) upper->setVisible(true);
}

void BossBar::percentagesFor(int hp, int hpMax, float& upperPercent, float& lowerPercent) {
    const int half = hpMax / 2;
    if (half == 0) {
        // A boss of 0 or 1 hit points has no halves to show.
        upperPercent = 0;
        lowerPercent = 0;
        return;
    }
    const float h = static_cast<float>(half);
    // With hpMax 1000, half is 500: 750 hit points give the upper bar 50 and leave the lower value
    // as passed in, while 250 give 0 and 50.
    if (hp < half) {
        upperPercent = 0;
        lowerPercent = static_cast<float>(hp) / h * 100.0f;
    } else {
        upperPercent = static_cast<float>(hp - half) / h * 100.0f;
    }
}

void BossBar::update(int hp, int hpMax) {
    // Starts from what the bars show now, because percentagesFor() does not write the lower value
    // while the boss has at least half its health.
    float u = upper ? upper->getPercentage() : 0;
    float l = lower ? lower->getPercentage() : 0;
    percentagesFor(hp, hpMax, u, l);
    if (upper) upper->setPercentage(u);
    if (lower) lower->setPercentage(l);
}

void BossBar::hideAndReset() {
    if (back) back->setVisible(false);
    for (s2d::ProgressTimer* bar : {lower, upper}) {
        if (!bar) continue;
        // The refill is needed for the lower bar above all: update() leaves it alone in a boss's
        // upper half, so the next boss would otherwise begin with it drained.
        bar->setPercentage(100);
        bar->setVisible(false);
    }
}
