// The firing patterns of the four planes: for each weapon state the sections (channel,
// record, attack, shots, lasers) and the wingman sections. A section fires when its channel
// is ready and clears the flag; a flag no section of the current state reads stays set.
#include <vector>

#include "game/sprites/Player.h"
#include "scene2d/core/SafeInt.h"

// One step of a pattern: a channel that sets the pace, and a record that sets the bullet. They can
// differ: plane 0 at state 2 fires record 4 through channel 0, which shoot times by the delay of
// record 0.
struct Player::Section {
    int channel;
    // Index for record(); if that record is missing, the shots are dropped but the lasers are
    // still added.
    int record;
    Attack attack;
    std::vector<Shot> shots;        // in firing order
    std::vector<LaserSpec> lasers;  // in creation order
    bool lasersFirst;               // the lasers are added before the shots
};

// Fired for whichever wingmen countSon allows. Its channel must not also appear in the same
// plane's main table, because the main sections run first and would clear the flag.
struct Player::WingmanSection {
    int channel;
    int record;
    int onlyState;                // -1: at every weapon state, else only at this one
    const WingmanLasers* lasers;  // null: no lasers
};

namespace {
constexpr int kStates = 5;  // weapon states 0 ... 4; 0 fires no main section
}

// Shots at `angles`, all from the plane's position.
#define FAN(...)                                                  \
    [] {                                                          \
        std::vector<Player::Shot> v;                              \
        for (float a : {__VA_ARGS__}) v.push_back({a, 0.f, 0.f}); \
        return v;                                                 \
    }()

using P = Player;

// Plane 0: twin guns, side fans, at rampage the centre laser.
static const std::vector<P::Section> kPlane0[kStates] = {
    {},
    {{0, 0, P::Attack::Bonus, {{90, -15, -50}, {90, 15, -50}}, {}, false}},
    {{0, 4, P::Attack::Bonus, {{90, -15, -30}, {90, 15, -30}}, {}, false},
     {6, 3, P::Attack::Plain, FAN(70, 110), {}, false}},
    {{0,
      5,
      P::Attack::Bonus,
      {{90, -40, -50}, {90, -15, -30}, {90, 15, -30}, {90, 40, -50}},
      {},
      false},
     {6, 3, P::Attack::Plain, FAN(70, 110, 50, 130), {}, false}},
    {{0,
      5,
      P::Attack::Bonus,
      {{100, -40, -50}, {100, -15, -30}, {80, 15, -30}, {80, 40, -50}},
      {},
      false},
     {6, 3, P::Attack::Plain, FAN(70, 110, 50, 130, 10, 170), {}, false},
     {2, 2, P::Attack::Plain, FAN(90), {{0, 1.0f, 0, 0, 350}}, true}},
};

// Plane 1: spread guns and rear side shots, at rampage the centre laser.
static const std::vector<P::Section> kPlane1[kStates] = {
    {},
    {{0, 0, P::Attack::Bonus, FAN(60, 90, 120), {}, false}},
    {{4, 4, P::Attack::Bonus, FAN(60, 90, 120), {}, false},
     {7, 7, P::Attack::Plain, FAN(-70, 250), {}, false}},
    {{4, 4, P::Attack::Bonus, FAN(60, 90, 120), {}, false},
     {2, 2, P::Attack::Plain, FAN(60, 90, 120), {}, false},
     {7, 7, P::Attack::Plain, FAN(-70, 250), {}, false},
     {3, 3, P::Attack::Plain, FAN(-70, 250), {}, false}},
    {{4, 4, P::Attack::Bonus, FAN(60, 120), {}, false},
     {2, 2, P::Attack::Plain, FAN(60, 120), {}, false},
     {5, 5, P::Attack::Plain, FAN(90), {{1, 1.0f, 0, 0, 350}}, false},
     {7, 7, P::Attack::Plain, FAN(-70, 250), {}, false},
     {3, 3, P::Attack::Plain, FAN(-70, 250), {}, false}},
};

// Plane 2: laser guns that widen with the weapon state, five beams at rampage.
static const std::vector<P::Section> kPlane2[kStates] = {
    {},
    {{0, 0, P::Attack::Bonus, FAN(90), {{2, 0.2f, 0, 0, 350}}, false}},
    {{1, 1, P::Attack::Bonus, FAN(90), {{2, 0.4f, 0, 0, 351}}, false},
     {3, 3, P::Attack::Plain, FAN(70, 110), {}, false}},
    {{4, 4, P::Attack::Bonus, FAN(90), {{2, 0.8f, 0, 0, 360}}, false},
     {6, 6, P::Attack::Plain, FAN(70, 110, 50, 130), {}, false}},
    {{7,
      7,
      P::Attack::Bonus,
      {{90, -40, 0}, {90, 40, 0}, {90, -20, 10}, {90, 20, 10}, {90, 0, 20}},
      {{2, 0.4f, -40, 0, 400},
       {2, 0.4f, 40, 0, 401},
       {2, 0.4f, -20, 10, 402},
       {2, 0.4f, 20, 10, 403},
       {2, 0.4f, 0, 20, 404}},
      false},
     {6, 6, P::Attack::Plain, FAN(70, 110, 50, 130), {}, false}},
};

// Plane 3: twin guns, a centre laser that widens, side and rear shots.
static const std::vector<P::Section> kPlane3[kStates] = {
    {},
    {{0, 0, P::Attack::Bonus, {{90, -30, -50}, {90, 30, -50}}, {}, false},
     {2, 2, P::Attack::Plain, FAN(90), {{0, 0.2f, 0, 0, 350}}, false}},
    {{0, 0, P::Attack::Bonus, {{90, -30, -50}, {90, 30, -50}}, {}, false},
     {2, 2, P::Attack::Plain, FAN(90), {{0, 0.4f, 0, 0, 351}}, false},
     {3, 3, P::Attack::Plain, FAN(60, 120), {}, false}},
    {{0,
      0,
      P::Attack::Bonus,
      {{90, -40, -50}, {90, -15, -30}, {90, 15, -30}, {90, 40, -50}},
      {},
      false},
     {2, 2, P::Attack::Plain, FAN(90), {{0, 0.6f, 0, 0, 352}}, false},
     {3, 3, P::Attack::Plain, FAN(60, 120), {}, false},
     {4, 4, P::Attack::Plain, FAN(-70, 250), {}, false}},
    {{0,
      0,
      P::Attack::Bonus,
      {{100, -40, -50}, {95, -15, -30}, {85, 15, -30}, {80, 40, -50}},
      {},
      false},
     {2, 2, P::Attack::Plain, FAN(90), {{0, 1.0f, 0, 0, 353}}, false},
     {3, 3, P::Attack::Plain, FAN(60, 120), {}, false},
     {4, 4, P::Attack::Plain, FAN(-70, 250), {}, false},
     {6, 6, P::Attack::Plain, FAN(60, 120), {}, false},
     {7, 7, P::Attack::Plain, FAN(-70, 250), {}, false}},
};

#undef FAN

// Wingman lasers, tags by wingman 0 ... 5.
static const P::WingmanLasers kPlane2SonLasers = {2, 0.2f, {356, 354, 352, 357, 355, 353}};
// addLaser skips a tag that is already in use, so these must differ from the tags of plane 3's own
// lasers, 350 to 353. Being 400 and above, they are recorded in laserTags2, while plane 2's
// wingman tags, 352 to 357, go to laserTags.
static const P::WingmanLasers kPlane3SonLasers = {1, 0.2f, {404, 402, 400, 405, 403, 401}};

static const std::vector<P::WingmanSection> kCommonSons = {{1, 1, -1, nullptr}};
// Both sections share one set of tags: the first to fire creates the lasers, and the other then
// adds only bullets while those lasers exist.
static const std::vector<P::WingmanSection> kPlane2Sons = {{2, 2, -1, &kPlane2SonLasers},
                                                           {5, 5, -1, &kPlane2SonLasers}};
// The second section waits for state 4; below that its flag may already be up, in which case it
// fires on the first pass after the state changes.
static const std::vector<P::WingmanSection> kPlane3Sons = {{1, 1, -1, nullptr},
                                                           {5, 5, 4, &kPlane3SonLasers}};

void Player::shootPlayer0() {
    runPattern(kPlane0, kCommonSons);
}
void Player::shootPlayer1() {
    runPattern(kPlane1, kCommonSons);
}
void Player::shootPlayer2() {
    runPattern(kPlane2, kPlane2Sons);
}
void Player::shootPlayer3() {
    runPattern(kPlane3, kPlane3Sons);
}

// Main sections come first, then the wingmen, which fire at state 0 as well unless onlyState
// forbids it. The state is read once so both halves agree on it.
void Player::runPattern(const std::vector<Section>* byState,
                        const std::vector<WingmanSection>& sons) {
    int state = getBulletState();
    // Keeps the index inside the five-entry table; byState is a bare pointer and carries no
    // length.
    if (state >= 1 && state < kStates)
        for (const Section& s : byState[state]) fireSection(s);
    for (const WingmanSection& s : sons)
        if (s.onlyState < 0 || s.onlyState == state) fireWingmen(s);
}

// Works on a copy, since writing the bonus into the stored record would add it again at each
// volley. Plain leaves the attack as read; with sonAttackExtra 20, a Wingman shot of record attack
// 30 carries 50.
BulletType Player::armed(const BulletType& r, Attack attack) const {
    BulletType copy = r;
    if (attack == Attack::Bonus) copy.bullet_attack = getBaseBulletAttack(r.bullet_attack);
    if (attack == Attack::Wingman)
        copy.bullet_attack = s2d::addClamped(sonAttackExtra, r.bullet_attack);
    return copy;
}

void Player::fireShots(const BulletType& r, Attack attack, const std::vector<Shot>& shots) {
    BulletType copy = armed(r, attack);
    // Shots start in the parent's coordinates: with the plane at (200, 300), the shot {90, -15,
    // -50} leaves from (185, 250) at angle 90.
    const s2d::Vec2& p = getPosition();
    for (const Shot& s : shots)
        createBullet(playerBulletType, 0, copy, s.angle, p.x + s.dx, p.y + s.dy);
}

void Player::fireSection(const Section& s) {
    bool& ready = fireFlags[static_cast<size_t>(s.channel)];
    if (!ready) return;
    // Cleared through the reference before the record is looked up, so the flag is spent even when
    // the record turns out to be missing.
    ready = false;
    const BulletType* r = record(s.record);
    if (s.lasersFirst)
        for (const LaserSpec& l : s.lasers)
            addLaser(l.graphic, l.width, s2d::Vec2(l.x, l.y), l.tag);
    if (r) fireShots(*r, s.attack, s.shots);
    // Laser positions are offsets from the plane, without its position added, because lasers are
    // its children and move with it. Repeats add nothing: addLaser returns at once while the tag
    // is taken.
    if (!s.lasersFirst)
        for (const LaserSpec& l : s.lasers)
            addLaser(l.graphic, l.width, s2d::Vec2(l.x, l.y), l.tag);
}

void Player::fireWingmen(const WingmanSection& s) {
    bool& ready = fireFlags[static_cast<size_t>(s.channel)];
    if (!ready) return;
    ready = false;
    int level = countSon;
    // Levels 1 and 2 fire one pair, 3 and 4 two, 5 and 6 all three, the same steps
    // PlayerSon::updateVisibility uses to show them. Outside 1 to 6 nothing fires, though the flag
    // is already cleared.
    if (level < 1 || level > 6) return;
    const BulletType* r = record(s.record);
    // Without the record the wingman lasers are left out too, unlike in fireSection.
    if (!r) return;
    BulletType copy = armed(*r, Attack::Wingman);
    const s2d::Vec2& p = getPosition();
    // Pairs from the outermost row in: (2, 5) from level 5, (1, 4) from level 3, (0, 3) always.
    static const int kPairs[3][2] = {{2, 5}, {1, 4}, {0, 3}};
    static const int kFromLevel[3] = {5, 3, 1};
    for (int pair = 0; pair < 3; ++pair) {
        // A skip and not a break: the thresholds fall from 5 to 1, so an inner pair may still
        // qualify. Level 4 passes over (2, 5), then fires (1, 4) and (0, 3), four bullets in all.
        if (level < kFromLevel[pair]) continue;
        const int left = kPairs[pair][0], right = kPairs[pair][1];
        const PLAYERSONINFO& l = sonInfos[static_cast<size_t>(left)];
        const PLAYERSONINFO& rt = sonInfos[static_cast<size_t>(right)];
        createBullet(playerBulletType, 0, copy, 88.0f, p.x + l.offsetX, p.y + l.offsetY);
        createBullet(playerBulletType, 0, copy, 92.0f, p.x + rt.offsetX, p.y + rt.offsetY);
        if (s.lasers) {
            addLaser(s.lasers->graphic, s.lasers->width,
                     s2d::Vec2(static_cast<float>(l.offsetX), static_cast<float>(l.offsetY)),
                     s.lasers->tags[left]);
            addLaser(s.lasers->graphic, s.lasers->width,
                     s2d::Vec2(static_cast<float>(rt.offsetX), static_cast<float>(rt.offsetY)),
                     s.lasers->tags[right]);
        }
    }
}
