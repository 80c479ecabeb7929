// The plane's abilities in a running scene: the rampage cycle (weapon state up to 4 and back,
// the movements, the 1-second clock, the rampage lasers), the banner, the shield ring and
// blast with its vibration, and the magnet's 8 seconds.
#include <gtest/gtest.h>

#include "game/sprites/Laser.h"
#include "platform/HostBridge.h"
#include "scene2d/nodes/Armature.h"
#include "test_player_fixture.h"

namespace {

class PlayerAbilitiesTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        host::HostRegistry::instance().registerStatic(
            host::kActivityClass, host::kMethodVibrate, host::kSigVibrate,
            [this](const std::vector<host::HostValue>& args) {
                if (!args.empty())
                    if (const int64_t* ms = std::get_if<int64_t>(&args[0]))
                        vibrations.push_back(*ms);
                return host::HostValue();
            });
    }
    void TearDown() override {
        host::HostRegistry::instance().clear();
        PlayerFixture::TearDown();
    }
    static std::string movement(Player* p) {
        return p->getPlayerArmature()->getAnimation()->getCurrentMovementID();
    }
    // Steps until `done` holds (at most `limit` frames); the frames taken.
    template <class Fn>
    int stepUntil(Fn done, int limit) {
        int n = 0;
        while (!done() && n < limit) {
            step();
            ++n;
        }
        return n;
    }
    std::vector<int64_t> vibrations;
};

TEST_F(PlayerAbilitiesTest, WeaponStateRisesToTheRampageAndComesBack) {
    store().setInt("baozou_timer", 3);
    store().setInt("skill_update_1", 0);  // no firepower: weapon state 0
    Player* p = runningPlane(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTimerBaoZouMax(), 3);
    step(10);
    ASSERT_EQ(p->getBulletState(), 0);
    // The battle raises 0 to 1, then P items add one each.
    for (int state : {1, 2, 3}) {
        p->pushBulletBox(state);
        step(10);
        EXPECT_EQ(p->getBulletState(), state);
        EXPECT_EQ(movement(p), "putong");
        EXPECT_FALSE(p->getIsTranform());
    }

    // The P item at weapon state 3: the transformation.
    p->pushBulletBox(4);
    EXPECT_EQ(p->getBulletState(), 4);
    EXPECT_EQ(p->getAniState(), 0);
    EXPECT_EQ(movement(p), "bianshen");
    EXPECT_TRUE(p->getIsTranform());
    EXPECT_FALSE(p->getIsBaoZou());

    // The end of "bianshen": the rampage flight.
    int frames = stepUntil([&] { return p->getIsBaoZou(); }, 120);
    ASSERT_TRUE(p->getIsBaoZou()) << "bianshen never ended";
    EXPECT_EQ(frames, 36);  // the movement's length
    EXPECT_FALSE(p->getIsTranform());
    EXPECT_EQ(p->getAniState(), 2);
    EXPECT_EQ(movement(p), "baozou");
    // The rampage pattern put its laser on.
    EXPECT_NE(p->getChildByTag(350), nullptr);
    EXPECT_EQ(p->getLaserTags(), std::vector<int>{350});

    // The 1-second clock counts the flight; the third tick ends it.
    std::vector<int> ticks;
    int t = 0;
    int last = p->getTimerBaoZou();
    while (p->getIsBaoZou() && t < 300) {
        step();
        ++t;
        if (p->getTimerBaoZou() != last || !p->getIsBaoZou()) ticks.push_back(t);
        last = p->getTimerBaoZou();
    }
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_LE(ticks[0], 60);
    EXPECT_EQ(ticks[1] - ticks[0], 60);
    EXPECT_EQ(ticks[2] - ticks[1], 60);
    EXPECT_EQ(p->getTimerBaoZou(), 0);
    EXPECT_EQ(p->getAniState(), 3);
    EXPECT_EQ(movement(p), "bianshen2");
    EXPECT_TRUE(p->getIsTranform());
    EXPECT_EQ(p->getBulletState(), 4);  // still rampage while transforming back

    // The end of "bianshen2": back to state 3, lasers gone, normal flight.
    frames = stepUntil([&] { return !p->getIsTranform(); }, 120);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(p->getBulletState(), 3);
    EXPECT_EQ(p->getBulletBoxSize(), 4u);  // 0, 1, 2, 3
    EXPECT_EQ(p->getAniState(), 1);
    EXPECT_EQ(movement(p), "putong");
    EXPECT_EQ(p->getChildByTag(350), nullptr);
    EXPECT_TRUE(p->getLaserTags().empty());
    // The flight goes on normally: no second transformation.
    step(240);
    EXPECT_EQ(p->getAniState(), 1);
    EXPECT_EQ(p->getBulletState(), 3);
}

TEST_F(PlayerAbilitiesTest, TheRampageEndsAfterTheMaximumAsSetByTheBattle) {
    for (int seconds : {1, 4}) {
        store().setInt("skill_update_1", 6);
        Player* p = runningPlane(2);
        ASSERT_NE(p, nullptr);
        p->setTimerBaoZouMax(seconds);
        p->pushBulletBox(4);
        stepUntil([&] { return p->getIsBaoZou(); }, 120);
        ASSERT_TRUE(p->getIsBaoZou());
        int frames = stepUntil([&] { return !p->getIsBaoZou(); }, 600);
        EXPECT_GT(frames, (seconds - 1) * 60) << seconds;
        EXPECT_LE(frames, seconds * 60) << seconds;
        // Plane 2 drops every listed laser at the end.
        stepUntil([&] { return !p->getIsTranform(); }, 120);
        EXPECT_TRUE(p->getLaserTags().empty());
        EXPECT_TRUE(p->getLaserTags2().empty());
        for (s2d::Node* child : p->getChildren()) EXPECT_EQ(dynamic_cast<Laser*>(child), nullptr);
        p->removeFromParent();
    }
}

TEST_F(PlayerAbilitiesTest, APItemWhileTransformingBackChangesNothingAndTheEndPopsOnce) {
    store().setInt("skill_update_1", 6);
    Player* p = runningPlane(1);
    ASSERT_NE(p, nullptr);
    p->setTimerBaoZouMax(1);
    p->pushBulletBox(4);
    stepUntil([&] { return p->getAniState() == 3; }, 300);
    ASSERT_EQ(p->getAniState(), 3);
    // What a P item does: push only at weapon state 3 or less.
    if (p->getBulletState() <= 3) p->pushBulletBox(p->getBulletState() + 1);
    stepUntil([&] { return !p->getIsTranform(); }, 120);
    EXPECT_EQ(p->getBulletState(), 3);
    EXPECT_EQ(p->getBulletBoxSize(), 1u);
}

TEST_F(PlayerAbilitiesTest, BannerAndSoundOnlyInTheBattle) {
    Player* off = makePlane(0);
    ASSERT_NE(off, nullptr);
    size_t sounds = nullAudio().effectsActive();
    off->pushBulletBox(4);
    EXPECT_EQ(off->getAniState(), 0);  // the transformation starts anyway
    EXPECT_EQ(stage_->getChildByTag(Player::kBannerTag), nullptr);
    EXPECT_EQ(nullAudio().effectsActive(), sounds);

    GameManager::sharedGameManager()->runSceneWithID(SCENE_GAME);
    ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_GAME);
    stage_->removeAllChildren();
    Player* in = makePlane(0);
    ASSERT_NE(in, nullptr);
    sounds = nullAudio().effectsActive();
    in->pushBulletBox(4);
    int banners = 0;
    for (s2d::Node* n : stage_->getChildren())
        if (n->getTag() == Player::kBannerTag) ++banners;
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(nullAudio().effectsActive(), sounds + 1);
}

TEST_F(PlayerAbilitiesTest, BannerGrowsFadesAndIsGoneAfterTwoSeconds) {
    Player* p = runningPlane(0);
    ASSERT_NE(p, nullptr);
    p->addBaoZouTxt();
    std::vector<s2d::Node*> banners;
    for (s2d::Node* n : scene_->getChildren())
        if (n->getTag() == Player::kBannerTag) banners.push_back(n);
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0]->getZOrder(), 4900);
    EXPECT_EQ(banners[1]->getZOrder(), 4901);
    for (s2d::Node* b : banners) EXPECT_EQ(b->getPosition(), s2d::Vec2(240, 400));
    banners[0]->retain();
    banners[1]->retain();
    stepSeconds(1.0f);
    // The first one started half a second later.
    EXPECT_GT(banners[0]->getScaleX(), 1.0f);
    EXPECT_GT(banners[1]->getScaleX(), banners[0]->getScaleX());
    EXPECT_LT(banners[1]->getOpacity(), banners[0]->getOpacity());
    stepSeconds(1.0f);
    step();
    EXPECT_EQ(scene_->getChildByTag(Player::kBannerTag), nullptr);
    banners[0]->release();
    banners[1]->release();
}

TEST_F(PlayerAbilitiesTest, TheBannerGoesAlsoWhenThePlaneIsLostMeanwhile) {
    Player* p = runningPlane(0);
    ASSERT_NE(p, nullptr);
    p->addBaoZouTxt();
    step(30);
    p->destroy();
    step(120);
    EXPECT_EQ(scene_->getChildByTag(Player::kBannerTag), nullptr);
}

TEST_F(PlayerAbilitiesTest, ShieldRingShowsExactlyWhileSafe) {
    Player* p = makePlane(0);
    ASSERT_NE(p, nullptr);
    s2d::Node* ring = p->getChildByTag(Player::kShieldRingTag);
    for (bool on : {true, false, true}) {
        p->setSafeState(on);
        EXPECT_EQ(p->getSafeState(), on);
        EXPECT_EQ(ring->isVisible(), on);
    }
    // On the plane selection screen the ring never shows.
    GameManager::sharedGameManager()->runSceneWithID(SCENE_CHOOSE);
    ASSERT_EQ(GameManager::sharedGameManager()->getCurrentScene(), SCENE_CHOOSE);
    p->setSafeState(true);
    EXPECT_FALSE(p->getSafeState());
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(PlayerAbilitiesTest, ShieldBlastRunsHalfASecondAndVibratesOncePerBlast) {
    Player* p = runningPlane(0);
    ASSERT_NE(p, nullptr);
    s2d::Node* blast = p->getChildByTag(Player::kShieldBlastTag);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->getPosition(), s2d::Vec2(0, 20));
    for (int round = 0; round < 2; ++round) {
        p->setSafeState(true);
        p->addSafeExplore();
        EXPECT_TRUE(blast->isVisible()) << round;
        EXPECT_FALSE(p->getIsFinishHudunExplore());
        step(12);
        p->addSafeExplore();  // 0.2 s later: no second blast, no second vibration
        EXPECT_EQ(vibrations.size(), static_cast<size_t>(round + 1));
        EXPECT_GT(blast->getScaleX(), 1.0f);
        EXPECT_LT(blast->getOpacity(), 255);
        EXPECT_GT(blast->getOpacity(), 0) << "each blast shows again, round " << round;
        step(18);
        EXPECT_TRUE(p->getIsFinishHudunExplore()) << round;
        EXPECT_FALSE(blast->isVisible());
        EXPECT_EQ(blast->getScaleX(), 1.0f);
    }
    EXPECT_EQ(vibrations, (std::vector<int64_t>{400, 400}));
}

TEST_F(PlayerAbilitiesTest, MagnetEndsEightSecondsAfterItsFirstStart) {
    Player* p = runningPlane(0);
    ASSERT_NE(p, nullptr);
    p->setCiTieState();
    EXPECT_TRUE(p->getIsCiTieState());
    stepSeconds(5.0f);
    p->setCiTieState();  // a second magnet does not prolong the first
    stepSeconds(2.9f);
    EXPECT_TRUE(p->getIsCiTieState());
    stepSeconds(0.2f);
    EXPECT_FALSE(p->getIsCiTieState());
    // The second wait ends later and switches off what is already off.
    stepSeconds(5.0f);
    EXPECT_FALSE(p->getIsCiTieState());
}

}  // namespace
