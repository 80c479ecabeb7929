// The plane's timed abilities: the rampage clock and banner, the shield ring and blast, the
// magnet.
#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/sprites/Player.h"
#include "platform/HostBridge.h"
#include "scene2d/actions/CallFuncN.h"
#include "scene2d/actions/DelayTime.h"
#include "scene2d/actions/FadeOut.h"
#include "scene2d/actions/RepeatForever.h"
#include "scene2d/actions/RotateBy.h"
#include "scene2d/actions/ScaleBy.h"
#include "scene2d/actions/ScaleTo.h"
#include "scene2d/actions/Sequence.h"
#include "scene2d/actions/Spawn.h"
#include "scene2d/nodes/Sprite.h"

namespace {
constexpr float kRingTurnSeconds = 4.0f;  // one turn of the shield ring (-360 degrees)
constexpr float kBlastSeconds = 0.5f;     // the shield blast grows and fades
constexpr float kBlastScale = 5.0f;
constexpr int64_t kBlastVibrationMs = 400;
constexpr float kMagnetSeconds = 8.0f;
constexpr float kBannerSeconds = 2.0f;  // the banner grows and fades, then goes
constexpr float kBannerDelay = 0.5f;    // the first banner sprite starts later
constexpr float kBannerScale = 1.6f;
constexpr int kBannerZ = 4900;  // and 4901

// Removes one banner sprite (tag 604) from `layer`.
void removeOneBanner(s2d::Node* layer) {
    // Takes away one child per call, though the two banner sprites of addBaoZouTxt share the tag;
    // clearing both needs two calls.
    if (layer) layer->removeChildByTag(Player::kBannerTag);
}
}  // namespace

// The ring spins from here on whether or not it shows; setSafeState switches only its visibility.
// The blast waits hidden until addSafeExplore, which finds it again by tag.
void Player::initShield() {
    s2d::Sprite* ring = s2d::Sprite::createWithSpriteFrameName("pic_safeguard.png");
    ring->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    ring->setPosition(0, 20);
    addChild(ring, 5000, kShieldRingTag);
    ring->runAction(s2d::RepeatForever::create(s2d::RotateBy::create(kRingTurnSeconds, -360.0f)));

    s2d::Sprite* blast = s2d::Sprite::createWithSpriteFrameName("pic_safegurard_ex.png");
    blast->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    blast->setPosition(0, 20);
    blast->setVisible(false);
    addChild(blast, 5000, kShieldBlastTag);
    isFinishHudunExplore = true;
}

// Counts calls, not seconds, since the time step is ignored: with timerBaoZouMax at 10, the tenth
// call during a rampage ends it. Calls outside a rampage leave the count alone.
void Player::updateTimer(float) {
    if (!isBaoZou) return;
    timerBaoZou += 1;
    if (timerBaoZou >= timerBaoZouMax) {
        isBaoZou = false;
        // Back to zero, or the next rampage would start with its time already used up.
        timerBaoZou = 0;
        setAnimation(3);
    }
}

void Player::addBaoZouTxt() {
    s2d::Node* layer = getParent();
    if (!layer) return;
    s2d::Size win = getWinSize();
    s2d::Vec2 centre(win.width / 2, win.height / 2);
    // The removal runs on the banner's own parent, so it is safe after the plane is gone.
    auto removal = [] {
        // A factory rather than one shared action, because an action instance runs on a single
        // node and each of the two sprites needs its own.
        return s2d::Sequence::create(s2d::DelayTime::create(kBannerSeconds),
                                     s2d::CallFuncN::create([](s2d::Node* banner) {
                                         removeOneBanner(banner->getParent());
                                     }));
    };
    auto grow = [] {
        return s2d::Sequence::create(
            s2d::ScaleTo::create(kBannerSeconds, kBannerScale),
            s2d::CallFuncN::create([](s2d::Node* banner) { banner->setScale(1.0f); }));
    };
    // Both sprites sit at the window's centre. Sprite 1, in front at 4901, starts at once; sprite
    // 0, behind it at 4900, starts half a second later and trails it.
    for (int i = 0; i < 2; ++i) {
        s2d::Sprite* banner = s2d::Sprite::createWithSpriteFrameName("pic_baozou_txt.png");
        banner->setPosition(centre);
        layer->addChild(banner, kBannerZ + i, kBannerTag);
        if (i == 0) {
            banner->runAction(s2d::Sequence::create(s2d::DelayTime::create(kBannerDelay), grow()));
            banner->runAction(s2d::Sequence::create(s2d::DelayTime::create(kBannerDelay),
                                                    s2d::FadeOut::create(kBannerSeconds)));
        } else {
            banner->runAction(grow());
            banner->runAction(s2d::FadeOut::create(kBannerSeconds));
        }
        banner->runAction(removal());
    }
}

void Player::removeBaoZouTxt() {
    removeOneBanner(getParent());
}

void Player::setSafeState(bool on) {
    // In the choosing scene the shield can't be turned on: the request is overridden before it is
    // stored, so safeState and the ring agree.
    if (GameManager::sharedGameManager()->getCurrentScene() == SCENE_CHOOSE) on = false;
    safeState = on;
    if (s2d::Node* ring = getChildByTag(kShieldRingTag)) ring->setVisible(safeState);
}

void Player::addSafeExplore() {
    s2d::Node* blast = getChildByTag(kShieldBlastTag);
    // A blast in progress swallows further calls; without this, two growths would multiply on the
    // same sprite.
    if (!blast || !isFinishHudunExplore) return;
    blast->setVisible(true);
    // The last blast's fade left it transparent: every blast starts fully opaque.
    blast->setOpacity(255);
    // ScaleBy multiplies the current scale: 1 grows to 5. callBackSafeExplore must put it back to
    // 1, or the next blast would go from 5 to 25.
    blast->runAction(s2d::Sequence::create(
        s2d::ScaleBy::create(kBlastSeconds, kBlastScale),
        s2d::CallFuncN::create([this](s2d::Node* n) { callBackSafeExplore(n); })));
    blast->runAction(s2d::FadeOut::create(kBlastSeconds));
    isFinishHudunExplore = false;
    vibrate(kBlastVibrationMs);
}

void Player::callBackSafeExplore(s2d::Node*) {
    if (s2d::Node* blast = getChildByTag(kShieldBlastTag)) {
        blast->setVisible(false);
        blast->setScale(1.0f);
    }
    isFinishHudunExplore = true;
}

// The eight seconds are an action on the plane itself, so they pass only while the plane's actions
// run; callBackCiTie then clears the flag.
void Player::setCiTieState() {
    isCiTieState = true;
    runAction(
        s2d::Sequence::create(s2d::DelayTime::create(kMagnetSeconds),
                              s2d::CallFuncN::create([this](s2d::Node* n) { callBackCiTie(n); })));
}

void Player::callBackCiTie(s2d::Node*) {
    isCiTieState = false;
}
