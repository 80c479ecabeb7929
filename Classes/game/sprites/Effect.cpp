#include "game/sprites/Effect.h"

#include <cstdio>
#include <vector>

#include "scene2d/actions/Actions.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"

namespace {
constexpr const char* kExplosionSheet = "ui/animation/ani_explore/explosion.plist";
constexpr const char* kExplosionFirstFrame = "baozha001a.jpg";
constexpr float kExplosionFrameSeconds = 0.1f;
constexpr const char* kFlarePicture = "ui/images/flare.jpg";

// What killSprite does. The call-backs of the actions use it directly: an Effect made for one
// explosion is gone long before its explosion ends.
void removeNode(s2d::Node* node) {
    if (node) node->removeFromParent();
}
}  // namespace

Effect* Effect::sharedEffect() {
    static Effect* shared = [] {
        Effect* e = new Effect();
        e->init();
        return e;  // the one reference is never dropped
    }();
    return shared;
}

void Effect::sharedExplosion() {
    s2d::SpriteFrameCache& frames = s2d::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile(kExplosionSheet);
    std::vector<s2d::SpriteFrame*> list;
    for (int i = 2; i <= 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "baozha00%da.jpg", i);
        if (s2d::SpriteFrame* f = frames.getSpriteFrameByName(name)) list.push_back(f);
    }
    s2d::Animation* animation = s2d::Animation::create(list, kExplosionFrameSeconds);
    s2d::AnimationCache::instance().addAnimation(animation, kExplosionAnimation);
}

s2d::Sprite* Effect::explode(s2d::Node* node, const s2d::Vec2& point) {
    if (!node) {
        s2d::assertLog(false, "explode: no node to add the explosion to");
        return nullptr;
    }
    s2d::Animation* animation = s2d::AnimationCache::instance().getAnimation(kExplosionAnimation);
    if (!animation) {
        // Without the animation the explosion would never end: register it now.
        sharedExplosion();
        animation = s2d::AnimationCache::instance().getAnimation(kExplosionAnimation);
    }
    s2d::Sprite* sprite = s2d::Sprite::createWithSpriteFrameName(kExplosionFirstFrame);
    node->addChild(sprite, kExplosionZ);
    sprite->setPosition(point);
    sprite->setBlendAdditive(true);
    sprite->setScale(0.9f);
    sprite->runAction(
        s2d::Sequence::create(s2d::Animate::create(animation),
                              s2d::CallFuncN::create([](s2d::Node* n) { removeNode(n); })));
    return sprite;
}

void Effect::killSprite(s2d::Node* node) {
    removeNode(node);
}

s2d::Sprite* Effect::flareEffect(s2d::Node* node, std::function<void()> callback) {
    if (!node) {
        s2d::assertLog(false, "flareEffect: no node to add the flare to");
        return nullptr;
    }
    const float h = s2d::Director::getInstance()->getWinSize().height;
    s2d::Sprite* flare = s2d::Sprite::create(kFlarePicture);
    flare->setBlendAdditive(true);
    node->addChild(flare, kFlareZ);
    flare->setOpacity(0);
    flare->setPosition(-30.0f, h - 130.0f);
    flare->setRotation(-160.0f);
    flare->setScale(0.2f);

    // Leaving the parent stops the flare's actions, so the caller's call-back runs in the
    // same call, right after it. Nothing here needs the Effect to outlive the flare.
    auto finish = s2d::CallFuncN::create([callback](s2d::Node* n) {
        s2d::RefPtr<s2d::Node> keep(n);
        removeNode(n);
        if (callback) callback();
    });
    // The growth to 1.0 goes first so that it has ended when the sequence's growth by 1.2
    // starts from it in the same step (ending at 1.2).
    flare->runAction(s2d::ScaleTo::create(0.5f, 1.0f));
    flare->runAction(s2d::Sequence::create(
        s2d::FadeTo::create(0.5f, 255), s2d::EaseSineOut::create(s2d::ScaleBy::create(0.7f, 1.2f)),
        s2d::FadeTo::create(1.0f, 0), finish));
    flare->runAction(s2d::EaseSineOut::create(s2d::MoveBy::create(0.5f, s2d::Vec2(328.0f, 0.0f))));
    flare->runAction(s2d::EaseExponentialOut::create(s2d::RotateBy::create(2.2f, 120.0f)));
    return flare;
}

void Effect::scaleToAction(s2d::Node* node) {
    if (!node) return;
    node->setScale(1.0f);
    node->stopAllActions();
    node->runAction(
        s2d::Sequence::create(s2d::ScaleTo::create(0.15f, 1.15f), s2d::ScaleTo::create(0.1f, 1.0f),
                              s2d::ScaleTo::create(0.1f, 1.05f), s2d::ScaleTo::create(0.1f, 1.0f)));
}

void Effect::scaleToActionForever(s2d::Node* node) {
    scaleToActionForeverValue(node, 1.0f, 0.9f);
}

void Effect::scaleToActionForeverValue(s2d::Node* node, float a, float b) {
    if (!node) return;
    node->setScale(a);
    node->stopAllActions();
    node->runAction(s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::ScaleTo::create(0.35f, a), s2d::ScaleTo::create(0.3f, b))));
}
