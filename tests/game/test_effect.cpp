// Effects: the explosion animation and its timing, the flare's course and call-back, the
// pop-in and the two pulses, and the shared instance.
#include <cmath>

#include "game/sprites/Effect.h"
#include "scene2d/actions/AnimationCache.h"
#include "scene2d/actions/ScaleTo.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "test_units_fixture.h"

namespace {

// The eight explosion frames, each a different 1 x 1 region, as the explosion sheet names them
// (the sheet, where it loads, replaces them with its own). Every test leaves the frame cache
// without the sheet, as it found it.
class EffectTest : public UnitsTest {
protected:
    // Both caches are shared by the whole process, so a test first clears what an earlier one may
    // have left there. The sheet is removed before the eight frames are added, because they carry
    // the names it uses and a later removal could take them along. Frame i is the region at x = i,
    // which gives isFrameDisplayed a difference to go by.
    void SetUp() override {
        UnitsTest::SetUp();
        s2d::SpriteFrameCache::instance().removeSpriteFramesFromFile(kSheet);
        s2d::AnimationCache::instance().removeAnimation(Effect::kExplosionAnimation);
        for (int i = 1; i <= 8; ++i)
            s2d::SpriteFrameCache::instance().addSpriteFrame(
                s2d::SpriteFrame::create(s2d::Texture2D::placeholder(),
                                         s2d::Rect(static_cast<float>(i), 0, 1, 1)),
                frameName(i));
    }
    // Removing by name covers the frames SetUp added, and removing by sheet covers those that came
    // in if the sheet loaded during the test. The base class is torn down last, the reverse of
    // SetUp.
    void TearDown() override {
        for (int i = 1; i <= 8; ++i)
            s2d::SpriteFrameCache::instance().removeSpriteFrameByName(frameName(i));
        s2d::SpriteFrameCache::instance().removeSpriteFramesFromFile(kSheet);
        s2d::AnimationCache::instance().removeAnimation(Effect::kExplosionAnimation);
        UnitsTest::TearDown();
    }
    static constexpr const char* kSheet = "ui/animation/ani_explore/explosion.plist";
    // 2 gives "baozha002a.jpg". The two zeros are fixed, so the pattern holds for one-digit
    // numbers only.
    static std::string frameName(int i) { return "baozha00" + std::to_string(i) + "a.jpg"; }
};

TEST_F(EffectTest, TheExplosionAnimationHasSevenFramesOfATenthOfASecond) {
    Effect::create()->sharedExplosion();
    s2d::Animation* a = s2d::AnimationCache::instance().getAnimation("Explosion");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getFrameCount(), 7u);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.1f);
    EXPECT_NEAR(a->getDuration(), 0.7f, 1e-6);
    s2d::SpriteFrameCache& cache = s2d::SpriteFrameCache::instance();
    for (int i = 0; i < 7; ++i) {
        // The animation leaves out frame 1: its index 0 is frame 2 and its index 6 is frame 8.
        // Comparing pointers, not names, shows that it uses the very frame objects in the cache.
        const std::string name = frameName(i + 2);
        EXPECT_EQ(a->getFrames()[i].get(), cache.getSpriteFrameByName(name)) << name;
    }
}

TEST_F(EffectTest, AnExplosionPlaysOnceAndLeaves) {
    Effect* effect = Effect::create();
    effect->sharedExplosion();
    s2d::Sprite* boom = effect->explode(layer_, s2d::Vec2(100, 200));
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->getParent(), layer_);
    EXPECT_EQ(boom->getZOrder(), 899);
    EXPECT_EQ(boom->getPosition(), s2d::Vec2(100, 200));
    EXPECT_EQ(boom->getBlendMode(), s2d::BlendMode::Additive);
    EXPECT_FLOAT_EQ(boom->getScale(), 0.9f);
    EXPECT_EQ(boom->getFrameName(), "baozha001a.jpg");

    s2d::SpriteFrameCache& cache = s2d::SpriteFrameCache::instance();
    // The sprite is created with frame 1 while the animation begins at frame 2, so the first step
    // already changes the picture. With steps of 1/60 s, 21 steps are 0.35 s, index 3, frame 5.
    // After 41 steps index 6 is showing, and step 42 completes 0.7 s and removes the sprite. From
    // there boom may dangle, so only the child count is read.
    steps(1);
    EXPECT_TRUE(boom->isFrameDisplayed(cache.getSpriteFrameByName("baozha002a.jpg")));
    steps(20);  // 0.35 s: the fourth frame (0.3 ... 0.4 s)
    EXPECT_TRUE(boom->isFrameDisplayed(cache.getSpriteFrameByName("baozha005a.jpg")));
    steps(20);  // 0.683 s: the last frame, still there
    EXPECT_TRUE(boom->isFrameDisplayed(cache.getSpriteFrameByName("baozha008a.jpg")));
    EXPECT_EQ(layer_->getChildrenCount(), 1u);
    steps(1);  // 0.7 s
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
}

TEST_F(EffectTest, AnExplosionOutlivesTheEffectThatMadeIt) {
    // The battle layer makes one Effect per explosion and lets it go at the end of the frame.
    Effect::create()->sharedExplosion();
    Effect::create()->explode(layer_, s2d::Vec2(10, 10));
    steps(60);
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
}

TEST_F(EffectTest, AnExplosionBeforeTheAnimationIsRegisteredStillEnds) {
    ASSERT_EQ(s2d::AnimationCache::instance().getAnimation("Explosion"), nullptr);
    // sharedExplosion is not called here, yet the animation is in the cache afterwards, so explode
    // registers it on demand. The 42 steps are the usual 0.7 s: registering late costs no extra
    // time.
    Effect::create()->explode(layer_, s2d::Vec2(10, 10));
    EXPECT_NE(s2d::AnimationCache::instance().getAnimation("Explosion"), nullptr);
    steps(42);
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
}

// All five calls accept a null node, and the two that make a sprite return null. An asserted
// message is required from those two only.
TEST_F(EffectTest, NoNodeNoEffect) {
    Effect* effect = Effect::create();
    EXPECT_EQ(effect->explode(nullptr, s2d::Vec2()), nullptr);
    EXPECT_EQ(effect->flareEffect(nullptr, [] {}), nullptr);
    effect->scaleToAction(nullptr);
    effect->scaleToActionForever(nullptr);
    effect->killSprite(nullptr);
    EXPECT_TRUE(asserted("explode"));
    EXPECT_TRUE(asserted("flareEffect"));
}

TEST_F(EffectTest, TheFlareSweepsInTurnsFadesAndThenCallsBack) {
    int calls = 0;
    // Starts as the layer, so a null found later can only have been written by the call-back. The
    // flare pointer is declared before the call because the lambda reads it by reference, long
    // after flareEffect has returned and assigned it.
    s2d::Node* parentAtCall = layer_;
    s2d::Sprite* flare = nullptr;
    flare = Effect::sharedEffect()->flareEffect(layer_, [&] {
        ++calls;
        parentAtCall = flare->getParent();
    });
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->getParent(), layer_);
    EXPECT_EQ(flare->getZOrder(), 10);
    EXPECT_EQ(flare->getFileName(), "ui/images/flare.jpg");
    EXPECT_EQ(flare->getBlendMode(), s2d::BlendMode::Additive);
    EXPECT_EQ(flare->getOpacity(), 0);
    EXPECT_EQ(flare->getPosition(), s2d::Vec2(-30, 670));
    EXPECT_FLOAT_EQ(flare->getRotation(), -160);
    EXPECT_FLOAT_EQ(flare->getScale(), 0.2f);

    steps(30);  // 0.5 s: faded in, moved across, grown to 1.0
    EXPECT_EQ(flare->getOpacity(), 255);
    EXPECT_NEAR(flare->getPositionX(), 298, 1e-3);
    EXPECT_NEAR(flare->getPositionY(), 670, 1e-3);
    EXPECT_NEAR(flare->getScale(), 1.0f, 1e-5);
    steps(42);  // 1.2 s: grown by 1.2
    EXPECT_NEAR(flare->getScale(), 1.2f, 1e-5);
    EXPECT_EQ(flare->getOpacity(), 255);
    // 30 + 42 + 59 = 131 steps, one short of the 132 that make 2.2 s. The fade and the turn from
    // -160 to -40 degrees are therefore nearly complete, but the call-back must not have run.
    steps(59);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(flare->getOpacity(), 10);
    EXPECT_NEAR(flare->getRotation(), -40, 0.5) << "the turn is all but done";
    // Leaving the layer could destroy the sprite. This reference keeps it alive for the call-back
    // and for the checks after it, which both ask for its parent.
    s2d::RefPtr<s2d::Sprite> keep(flare);
    steps(1);  // 2.2 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(parentAtCall, nullptr) << "the flare has left before the call-back";
    EXPECT_EQ(flare->getParent(), nullptr);
    steps(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(EffectTest, AFlareCanStartTheNextFromItsCallBack) {
    int flares = 0;
    // The lambda refers to this variable, so it has to outlive the last flare. The first two
    // call-backs raise the count to 1 and 2 and each start another flare; the third raises it to 3
    // and starts none. Three flares take 3 * 132 = 396 steps.
    std::function<void()> again;
    again = [&] {
        if (++flares < 3) Effect::sharedEffect()->flareEffect(layer_, again);
    };
    Effect::sharedEffect()->flareEffect(layer_, again);
    steps(132);
    EXPECT_EQ(flares, 1);
    EXPECT_EQ(layer_->getChildrenCount(), 1u) << "the second flare runs";
    steps(132 * 2);
    EXPECT_EQ(flares, 3);
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
}

TEST_F(EffectTest, ThePopInBouncesBackToItsSize) {
    s2d::Node* dialog = s2d::Node::create();
    layer_->addChild(dialog);
    dialog->setScale(0.3f);
    Effect::sharedEffect()->scaleToAction(dialog);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.0f);
    // Each step count is relative to the mark before it: 9, 15, 21 and 27 steps in total. The
    // starting scale of 0.3 plays no part, since the pop-in sets 1.0 at once.
    struct Mark {
        int steps;
        float scale;
    } marks[] = {{9, 1.15f}, {6, 1.0f}, {6, 1.05f}, {6, 1.0f}};  // 0.15, 0.25, 0.35, 0.45 s
    for (const Mark& m : marks) {
        steps(m.steps);
        EXPECT_NEAR(dialog->getScale(), m.scale, 1e-5);
    }
    EXPECT_EQ(dialog->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectTest, PulsesRepeatBetweenTheirTwoScales) {
    struct Case {
        float a, b;
        bool standard;
    } cases[] = {{1.0f, 0.9f, true}, {1.2f, 0.8f, false}};
    for (const Case& c : cases) {
        s2d::Node* button = s2d::Node::create();
        layer_->addChild(button);
        button->setScale(0.5f);
        if (c.standard)
            Effect::sharedEffect()->scaleToActionForever(button);
        else
            Effect::sharedEffect()->scaleToActionForeverValue(button, c.a, c.b);
        EXPECT_FLOAT_EQ(button->getScale(), c.a);
        // A round takes 21 + 18 = 39 steps, and the middle check falls 9 steps into the 18 that
        // lead to b: 0.95 for the standard pulse, 1.0 for 1.2 and 0.8. Later rounds would expose a
        // period that is slightly off, because the error adds up.
        for (int round = 0; round < 3; ++round) {
            steps(21);  // 0.35 s holding a
            EXPECT_NEAR(button->getScale(), c.a, 1e-5) << round;
            steps(9);  // half-way to b
            EXPECT_NEAR(button->getScale(), (c.a + c.b) / 2, 1e-5) << round;
            steps(9);  // 0.65 s: b
            EXPECT_NEAR(button->getScale(), c.b, 1e-5) << round;
        }
        EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    }
}

TEST_F(EffectTest, APopInStopsAPulse) {
    s2d::Node* node = s2d::Node::create();
    layer_->addChild(node);
    Effect::sharedEffect()->scaleToActionForever(node);
    // 21 steps at 1.0 and 9 of the 18 towards 0.9 bring the pulse to about 0.95, so it is
    // interrupted in mid-movement.
    steps(30);
    ASSERT_LT(node->getScale(), 1.0f);
    Effect::sharedEffect()->scaleToAction(node);
    steps(27 + 60);  // the pop-in and a second more
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectTest, KillSpriteTakesANodeOffItsParent) {
    s2d::Node* node = s2d::Node::create();
    layer_->addChild(node);
    node->runAction(s2d::ScaleTo::create(1.0f, 2.0f));
    // The layer gives up its reference in killSprite; this one keeps the node readable afterwards.
    s2d::RefPtr<s2d::Node> keep(node);
    Effect::sharedEffect()->killSprite(node);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectTest, TheSharedEffectIsOneInstance) {
    EXPECT_EQ(Effect::sharedEffect(), Effect::sharedEffect());
    EXPECT_NE(Effect::create(), Effect::sharedEffect());
}

}  // namespace
