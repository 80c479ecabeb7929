// Firing: the shots of every plane at every weapon state (record, attack, angle, offset,
// count, lasers), the wingman sections, the special-attack shots, the channel timing, ready
// flags that wait for a weapon state, the bullet box and the attack bonus, and bullet files
// with missing records.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "game/sprites/Laser.h"
#include "test_player_fixture.h"

namespace {

// How a shot's attack is made from its record's (10 (record + 1)).
enum AttackKind { Plain, Bonus, Son };

struct Shot {
    int record;
    AttackKind attack;
    float angle, dx, dy;
};

constexpr int kBonusPercent = 10;  // firepower level 2: weapon state 1 and +10 %
constexpr int kSonExtra = 5;
const s2d::Vec2 kAt(240, 300);

int attackOf(const Shot& s) {
    int base = 10 * (s.record + 1);
    if (s.attack == Bonus) return base + base * kBonusPercent / 100;
    if (s.attack == Son) return base + kSonExtra;
    return base;
}

std::string describe(Bullet* b) {
    std::ostringstream o;
    o << b->getBulletType().bullet_ani << " attack " << b->getPower() << " angle " << b->getAngle()
      << " at (" << b->getPositionX() - kAt.x << ", " << b->getPositionY() - kAt.y << ")";
    return o.str();
}

std::string describe(const Shot& s) {
    std::ostringstream o;
    o << "bullet00" << s.record + 1 << ".png attack " << attackOf(s) << " angle " << s.angle
      << " at (" << s.dx << ", " << s.dy << ")";
    return o.str();
}

// Shots of one record from the plane's centre, one at each of `angles`.
std::vector<Shot> fan(int record, AttackKind attack, std::initializer_list<float> angles) {
    std::vector<Shot> shots;
    for (float a : angles) shots.push_back({record, attack, a, 0, 0});
    return shots;
}

// Shots of one record from the four front guns at (-40, -50), (-15, -30), (15, -30) and
// (40, -50), left to right, at the given angles.
std::vector<Shot> fourGuns(int record, AttackKind attack, const float (&angles)[4]) {
    const float dx[] = {-40, -15, 15, 40}, dy[] = {-50, -30, -30, -50};
    std::vector<Shot> shots;
    for (int i = 0; i < 4; ++i) shots.push_back({record, attack, angles[i], dx[i], dy[i]});
    return shots;
}

// The shots of several sections, in firing order.
std::vector<Shot> join(std::initializer_list<std::vector<Shot>> sections) {
    std::vector<Shot> shots;
    for (const auto& s : sections) shots.insert(shots.end(), s.begin(), s.end());
    return shots;
}

std::vector<std::string> describeAll(const std::vector<Shot>& shots) {
    std::vector<std::string> out;
    for (const Shot& s : shots) out.push_back(describe(s));
    return out;
}

// The plane's laser tags: laserTags then laserTags2.
std::vector<int> laserTagsOf(Player* p) {
    std::vector<int> tags = p->getLaserTags();
    tags.insert(tags.end(), p->getLaserTags2().begin(), p->getLaserTags2().end());
    return tags;
}

class PlayerFireTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        store().setInt("skill_update_1", 2);
    }

    // A plane whose eight records fire every frame, at weapon state `state`, wingmen off.
    Player* planeAt(int type, int state) {
        writeBulletFile(type, {0, 0, 0, 0, 0, 0, 0, 0});
        Player* p = makePlane(type, kAt);
        if (!p) return nullptr;
        p->setCountSon(0);
        p->setSonAttackExtra(kSonExtra);
        if (p->getBulletState() != state) p->pushBulletBox(state);
        return p;
    }

    void expectShots(const std::vector<Shot>& expected, const std::string& what) {
        std::vector<Bullet*> got = bulletsOn(stage_.get());
        std::vector<std::string> g;
        for (Bullet* b : got) g.push_back(describe(b));
        EXPECT_EQ(g, describeAll(expected)) << what;
        GlobalLists::List* list = config()->getGlobalLists().playBullets();
        EXPECT_EQ(list->size(), got.size()) << what;
    }
};

// One frame with every channel ready fires each section once, in channel order.
TEST_F(PlayerFireTest, EveryPlaneAtEveryWeaponState) {
    struct Case {
        int plane, state;
        std::vector<Shot> shots;
        std::vector<int> lasers;  // laserTags then laserTags2
    } cases[] = {
        {0, 0, {}, {}},
        {0, 1, {{0, Bonus, 90, -15, -50}, {0, Bonus, 90, 15, -50}}, {}},
        {0,
         2,
         join({{{4, Bonus, 90, -15, -30}, {4, Bonus, 90, 15, -30}}, fan(3, Plain, {70, 110})}),
         {}},
        {0, 3, join({fourGuns(5, Bonus, {90, 90, 90, 90}), fan(3, Plain, {70, 110, 50, 130})}), {}},
        {0,
         4,
         join({fourGuns(5, Bonus, {100, 100, 80, 80}), fan(2, Plain, {90}),
               fan(3, Plain, {70, 110, 50, 130, 10, 170})}),
         {350}},
        {1, 1, fan(0, Bonus, {60, 90, 120}), {}},
        {1, 2, join({fan(4, Bonus, {60, 90, 120}), fan(7, Plain, {-70, 250})}), {}},
        {1,
         3,
         join({fan(2, Plain, {60, 90, 120}), fan(3, Plain, {-70, 250}),
               fan(4, Bonus, {60, 90, 120}), fan(7, Plain, {-70, 250})}),
         {}},
        {1,
         4,
         join({fan(2, Plain, {60, 120}), fan(3, Plain, {-70, 250}), fan(4, Bonus, {60, 120}),
               fan(5, Plain, {90}), fan(7, Plain, {-70, 250})}),
         {350}},
        {2, 1, fan(0, Bonus, {90}), {350}},
        {2, 2, join({fan(1, Bonus, {90}), fan(3, Plain, {70, 110})}), {351}},
        {2, 3, join({fan(4, Bonus, {90}), fan(6, Plain, {70, 110, 50, 130})}), {360}},
        {2,
         4,
         join({fan(6, Plain, {70, 110, 50, 130}),
               {{7, Bonus, 90, -40, 0},
                {7, Bonus, 90, 40, 0},
                {7, Bonus, 90, -20, 10},
                {7, Bonus, 90, 20, 10},
                {7, Bonus, 90, 0, 20}}}),
         {400, 401, 402, 403, 404}},
        {3,
         1,
         join({{{0, Bonus, 90, -30, -50}, {0, Bonus, 90, 30, -50}}, fan(2, Plain, {90})}),
         {350}},
        {3,
         2,
         join({{{0, Bonus, 90, -30, -50}, {0, Bonus, 90, 30, -50}},
               fan(2, Plain, {90}),
               fan(3, Plain, {60, 120})}),
         {351}},
        {3,
         3,
         join({fourGuns(0, Bonus, {90, 90, 90, 90}), fan(2, Plain, {90}), fan(3, Plain, {60, 120}),
               fan(4, Plain, {-70, 250})}),
         {352}},
        {3,
         4,
         join({fourGuns(0, Bonus, {100, 95, 85, 80}), fan(2, Plain, {90}), fan(3, Plain, {60, 120}),
               fan(4, Plain, {-70, 250}), fan(6, Plain, {60, 120}), fan(7, Plain, {-70, 250})}),
         {353}},
    };
    for (const Case& c : cases) {
        std::string what = "plane " + std::to_string(c.plane) + " state " + std::to_string(c.state);
        stage_->removeAllChildren();
        config()->getGlobalLists().recreate();
        Player* p = planeAt(c.plane, c.state);
        ASSERT_NE(p, nullptr) << what;
        ASSERT_EQ(p->getBulletState(), c.state) << what;
        p->shoot();
        expectShots(c.shots, what);
        EXPECT_EQ(laserTagsOf(p), c.lasers) << what;
        for (int tag : c.lasers) EXPECT_NE(dynamic_cast<Laser*>(p->getChildByTag(tag)), nullptr);
    }
}

TEST_F(PlayerFireTest, LasersHaveTheirGraphicWidthAndPlace) {
    struct Case {
        int plane, state, tag;
        const char* armature;
        float width;
        s2d::Vec2 at;
    } cases[] = {
        {0, 4, 350, "shandian_00", 1.0f, {0, 0}},    {1, 4, 350, "shandian_01", 1.0f, {0, 0}},
        {2, 1, 350, "shandian_02", 0.2f, {0, 0}},    {2, 3, 360, "shandian_02", 0.8f, {0, 0}},
        {2, 4, 402, "shandian_02", 0.4f, {-20, 10}}, {3, 3, 352, "shandian_00", 0.6f, {0, 0}},
    };
    for (const Case& c : cases) {
        stage_->removeAllChildren();
        Player* p = planeAt(c.plane, c.state);
        ASSERT_NE(p, nullptr);
        p->shoot();
        Laser* l = dynamic_cast<Laser*>(p->getChildByTag(c.tag));
        ASSERT_NE(l, nullptr) << c.plane << " " << c.tag;
        EXPECT_EQ(l->getLaserInfo().armatureName, c.armature);
        EXPECT_FLOAT_EQ(l->getScaleRateX(), c.width);
        EXPECT_EQ(l->getPosition(), c.at);
        EXPECT_EQ(l->getZOrder(), 0);
    }
}

TEST_F(PlayerFireTest, LasersStayAsTheWeaponStateRises) {
    Player* p = planeAt(2, 1);
    ASSERT_NE(p, nullptr);
    for (int state : {1, 2, 3}) {
        if (state > 1) p->pushBulletBox(state);
        p->shoot();
        p->shoot();  // a second round adds nothing twice
    }
    EXPECT_EQ(p->getLaserTags(), (std::vector<int>{350, 351, 360}));
    for (int tag : {350, 351, 360}) EXPECT_NE(p->getChildByTag(tag), nullptr);
}

TEST_F(PlayerFireTest, WingmanSections) {
    struct Case {
        int plane, state, level;
        // Wingmen firing, in order; each fires one shot per section.
        std::vector<int> wingmen;
        std::vector<int> records;  // the sections' records, in firing order
        std::vector<int> lasers;   // laserTags then laserTags2
    } cases[] = {
        {0, 0, 0, {}, {}, {}},
        {0, 0, 1, {0, 3}, {1}, {}},
        {0, 0, 2, {0, 3}, {1}, {}},
        {1, 0, 3, {1, 4, 0, 3}, {1}, {}},
        {3, 0, 5, {2, 5, 1, 4, 0, 3}, {1}, {}},
        {0, 0, 7, {}, {}, {}},
        // Plane 2's wingmen fire on channels 2 and 5, with lasers.
        {2, 0, 2, {0, 3}, {2, 5}, {356, 357}},
        {2, 0, 6, {2, 5, 1, 4, 0, 3}, {2, 5}, {352, 353, 354, 355, 356, 357}},
        // Plane 3 at rampage fires them again on channel 5, with lasers (353 is its main
        // laser of channel 2).
        {3, 4, 3, {1, 4, 0, 3}, {1, 5}, {353, 402, 403, 404, 405}},
    };
    for (const Case& c : cases) {
        std::string what = "plane " + std::to_string(c.plane) + " level " + std::to_string(c.level);
        stage_->removeAllChildren();
        config()->getGlobalLists().recreate();
        // Only the wingman channels fire in the first frame.
        std::vector<int> delays(8, 100);
        for (int r : {1, 2, 5}) delays[static_cast<size_t>(r)] = 0;
        writeBulletFile(c.plane, delays);
        store().setInt("skill_update_1", c.state == 4 ? 6 : 0);
        Player* p = makePlane(c.plane, kAt);
        ASSERT_NE(p, nullptr);
        if (c.state == 4) p->pushBulletBox(4);
        ASSERT_EQ(p->getBulletState(), c.state) << what;
        p->setCountSon(c.level);
        p->setSonAttackExtra(kSonExtra);
        p->shoot();
        std::vector<Shot> expected;
        for (int r : c.records)
            for (int w : c.wingmen) {
                const PLAYERSONINFO& info = p->getSonInfo(w);
                bool left = w < 3;
                expected.push_back({r, Son, left ? 88.f : 92.f, static_cast<float>(info.offsetX),
                                    static_cast<float>(info.offsetY)});
            }
        // Only the wingman shots are compared: their attack carries the extra.
        std::vector<std::string> g;
        for (Bullet* b : bulletsOn(stage_.get()))
            if (b->getPower() == 10 * (b->getBulletType().bullet_id + 1) + kSonExtra)
                g.push_back(describe(b));
        EXPECT_EQ(g, describeAll(expected)) << what;
        EXPECT_EQ(laserTagsOf(p), c.lasers) << what;
        for (int t : c.lasers) {
            if (t == 353 && c.plane == 3) continue;
            Laser* l = dynamic_cast<Laser*>(p->getChildByTag(t));
            ASSERT_NE(l, nullptr) << t;
            EXPECT_FLOAT_EQ(l->getScaleRateX(), 0.2f);
        }
    }
}

TEST_F(PlayerFireTest, SpecialAttackShotsComeFromEveryBomberEverySixFrames) {
    writeBulletFile(0, std::vector<int>(8, 1000));
    store().setInt("skill_update_1", 0);
    Player* p = makePlane(0, kAt);
    ASSERT_NE(p, nullptr);
    p->setCountSon(0);
    // Bombers 901, 903 and 908 are on the stage.
    const s2d::Vec2 at[] = {{140, 120}, {340, 120}, {440, 150}};
    int tags[] = {901, 903, 908};
    for (int i = 0; i < 3; ++i) {
        s2d::Node* bomber = s2d::Node::create();
        bomber->setPosition(at[i]);
        stage_->addChild(bomber, 11, tags[i]);
    }

    for (int f = 0; f < 12; ++f) p->shoot();
    EXPECT_TRUE(bulletsOn(stage_.get()).empty());  // not during a special attack
    p->setIsBiShaState(true);
    int perFrame[18];
    for (int f = 0; f < 18; ++f) {
        size_t before = bulletsOn(stage_.get()).size();
        p->shoot();
        perFrame[f] = static_cast<int>(bulletsOn(stage_.get()).size() - before);
    }
    for (int f = 0; f < 18; ++f) EXPECT_EQ(perFrame[f], f % 6 == 5 ? 3 : 0) << f;
    std::vector<Bullet*> got = bulletsOn(stage_.get());
    ASSERT_EQ(got.size(), 9u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[static_cast<size_t>(i)]->getPosition(), at[i]);
        EXPECT_EQ(got[static_cast<size_t>(i)]->getAngle(), 90.f);
        EXPECT_EQ(got[static_cast<size_t>(i)]->getPower(), 100);
        EXPECT_EQ(got[static_cast<size_t>(i)]->getBulletType().bullet_ani, "bullet100.png");
    }
    const BulletType& b = p->getBishaBullet();
    EXPECT_EQ(b.bullet_id, 7);
    EXPECT_EQ(b.bullet_speed, 30.0f);
    EXPECT_EQ(b.bullet_block_w, 80);
    EXPECT_EQ(b.bullet_block_h, 100);
    EXPECT_EQ(b.bullet_last_time, 1000);
}

// A channel with delay d is ready every d + 1 frames in which firing is enabled.
TEST_F(PlayerFireTest, ChannelTimingCountsOnlyFiringFrames) {
    writeBulletFile(0, {5, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
    store().setInt("skill_update_1", 1);  // weapon state 1, no bonus
    Player* p = makePlane(0, kAt);
    ASSERT_NE(p, nullptr);
    p->setCountSon(0);
    std::vector<int> firedAt;
    for (int frame = 1; frame <= 21; ++frame) {
        p->setShoot(frame < 8 || frame > 10);  // frames 8 to 10 hold fire
        size_t before = bulletsOn(stage_.get()).size();
        p->update(1.0f / 60);
        if (bulletsOn(stage_.get()).size() > before) firedAt.push_back(frame);
    }
    // Firing frames 6, 12, 18 counted: frames 6, 15, 21.
    EXPECT_EQ(firedAt, (std::vector<int>{6, 15, 21}));
}

TEST_F(PlayerFireTest, AReadyFlagWaitsForAWeaponStateThatReadsIt) {
    // Channel 6 (record 3's pace) becomes ready at frame 8 while plane 0 is at state 1, which
    // has no side shots; the P item at frame 9 brings state 2, and the main gun's run at
    // frame 10 fires the waiting side shots too.
    writeBulletFile(0, {9, 1000, 1000, 7, 1000, 1000, 1000, 1000});
    store().setInt("skill_update_1", 1);
    Player* p = makePlane(0, kAt);
    ASSERT_NE(p, nullptr);
    p->setCountSon(0);
    for (int frame = 1; frame <= 8; ++frame) p->shoot();
    EXPECT_TRUE(bulletsOn(stage_.get()).empty());
    p->pushBulletBox(2);
    p->shoot();
    EXPECT_TRUE(bulletsOn(stage_.get()).empty());
    p->shoot();
    std::vector<std::string> g;
    for (Bullet* b : bulletsOn(stage_.get())) g.push_back(b->getBulletType().bullet_ani);
    EXPECT_EQ(g, (std::vector<std::string>{"bullet005.png", "bullet005.png", "bullet004.png",
                                           "bullet004.png"}));
}

TEST_F(PlayerFireTest, BulletBoxIsAStackWhoseTopIsTheWeaponState) {
    store().setInt("skill_update_1", 0);
    Player* p = makePlane(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getBulletState(), 0);
    EXPECT_EQ(p->getBulletBoxSize(), 1u);  // the firepower level 0 was pushed
    p->pushBulletBox(1);
    p->pushBulletBox(2);
    EXPECT_EQ(p->getBulletState(), 2);
    p->popBulletBox();
    EXPECT_EQ(p->getBulletState(), 1);
    p->popBulletBox();
    p->popBulletBox();
    EXPECT_EQ(p->getBulletBoxSize(), 0u);
    // An empty box keeps the last top.
    EXPECT_EQ(p->getBulletState(), 1);
    p->popBulletBox();
    EXPECT_EQ(p->getBulletState(), 1);
}

TEST_F(PlayerFireTest, FirepowerGivesTheInitialWeaponStateAndTheBonus) {
    // Attribute 1: levels 1, 3, 5 give states 1, 2, 3; levels 2, 4, 6 give +10, +20, +35 %.
    struct Case {
        int level, state;
        std::vector<int> bonus;
        int attack10;  // getBaseBulletAttack(10)
    } cases[] = {
        {0, 0, {}, 10},       {1, 1, {}, 10},           {2, 1, {10}, 11},
        {4, 2, {10, 20}, 12}, {6, 3, {10, 20, 35}, 13},
    };
    for (const Case& c : cases) {
        store().setInt("skill_update_1", c.level);
        Player* p = makePlane(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getBulletBoxLevel(), c.state) << c.level;
        EXPECT_EQ(p->getBulletState(), c.state) << c.level;
        EXPECT_EQ(p->getBaseAttackBonus(), c.bonus) << c.level;
        EXPECT_EQ(p->getBaseBulletAttack(10), c.attack10) << c.level;
    }
}

// A record the file lacks idles only what uses it; every other record keeps its number and its
// channel. Plane 0 at weapon state 2: the main guns shoot record 4 at the pace of record 0
// (channel 0), the side fans shoot record 3 at its own pace (channel 6); both paces 5 frames.
TEST_F(PlayerFireTest, AMissingRecordIdlesOnlyWhatUsesIt) {
    const std::vector<std::string> mainGuns = {"bullet005.png", "bullet005.png"};
    const std::vector<std::string> sideFans = {"bullet004.png", "bullet004.png"};
    const std::vector<std::string> both = {"bullet005.png", "bullet005.png", "bullet004.png",
                                           "bullet004.png"};
    const struct {
        const char* what;
        std::vector<int> missing;
        std::vector<std::string> fired;
    } cases[] = {
        {"all there", {}, both},
        {"record 1, used by neither", {1}, both},
        {"records 1 and 2", {1, 2}, both},
        {"record 0: the main guns' pace", {0}, sideFans},
        {"record 4: the main guns' shots", {4}, sideFans},
        {"record 3: the side fans' pace and shots", {3}, mainGuns},
        {"records 5 to 7", {5, 6, 7}, both},
    };
    store().setInt("skill_update_1", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stage_->removeAllChildren();
        writeBulletFile(0, {5, 1000, 1000, 5, 1000, 1000, 1000, 1000}, c.missing);
        s2d::LogCapture quiet;
        Player* p = makePlane(0, kAt);
        ASSERT_NE(p, nullptr);
        p->setCountSon(0);
        ASSERT_EQ(p->getBulletTypes().size(), 8u);
        for (int i = 0; i < 8; ++i) {
            const bool missing =
                std::find(c.missing.begin(), c.missing.end(), i) != c.missing.end();
            const std::optional<BulletType>& r = p->getBulletTypes()[static_cast<size_t>(i)];
            ASSERT_EQ(r.has_value(), !missing) << "record " << i;
            if (r) {
                EXPECT_EQ(r->bullet_ani, "bullet00" + std::to_string(i + 1) + ".png");
            }
        }
        p->pushBulletBox(2);
        for (int f = 0; f < 6; ++f) p->shoot();
        std::vector<std::string> fired;
        for (Bullet* b : bulletsOn(stage_.get())) fired.push_back(b->getBulletType().bullet_ani);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(PlayerFireTest, AMissingBulletPictureFiresNothingAndTheSectionGoesOn) {
    std::string xml =
        "<Bullets><bullet_id_0 bullet_ani=\"nowhere.png\" bullet_attack=\"1\" />"
        "<bullet_id_1 bullet_ani=\"bullet002.png\" /></Bullets>";
    writeResource("scripts/player_bs_1.d", xml);
    store().setInt("skill_update_1", 1);
    Player* p = makePlane(1, kAt);
    ASSERT_NE(p, nullptr);
    p->setCountSon(1);
    p->shoot();
    // Record 0's three shots have no picture; the wingmen's record 1 still fires.
    std::vector<Bullet*> got = bulletsOn(stage_.get());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->getBulletType().bullet_ani, "bullet002.png");
}

TEST_F(PlayerFireTest, APlaneWithoutParentFiresNothing) {
    writeBulletFile(0, std::vector<int>(8, 0));
    store().setInt("skill_update_1", 1);
    Player* p = Player::create(0);
    ASSERT_NE(p, nullptr);
    p->shoot();
    EXPECT_TRUE(config()->getGlobalLists().playBullets()->empty());
}

}  // namespace
