#pragma once
// The plane the user flies: built from its parameter script and bullet file, steered by the
// battle layer, firing on its own through nine frame-counted channels, with the weapon state
// kept on a stack (the bullet box), the rampage, the shield ring and blast, the magnet, the
// wingmen and the lasers as children. One lives on the battle layer (tag 900, z 12), one on
// the plane selection screen as a demonstration.
//
// The sprite itself draws nothing; everything visible is a child. Frames for firing and
// homing counters, seconds for the rampage, magnet and entry timers. Main thread only.
//
// Split over Player.cpp (creation, hits, animation, per-frame step), PlayerFire.cpp (records,
// channels, bullet box), PlayerPatterns.cpp (the four planes' sections), PlayerAbilities.cpp
// (rampage, shield, magnet), PlayerLasers.cpp and PlayerSons.cpp.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/constants/UpgradeInfo.h"
#include "game/gameplay/BulletType.h"
#include "game/sprites/PlayerSon.h"
#include "game/sprites/UnitSprite.h"

namespace s2d {
class Armature;
enum class MovementEventType;
}  // namespace s2d
class Laser;

// The four planes.
enum PLAYER_TYPE {
    PLAYER_TYPE_0 = 0,
    PLAYER_TYPE_1 = 1,
    PLAYER_TYPE_2 = 2,
    PLAYER_TYPE_3 = 3,
};

class Player : public UnitSprite {
public:
    // Tags and z-orders the battle and the other units rely on.
    static constexpr int kTag = 900;             // the plane on the battle layer
    static constexpr int kZOrder = 12;           // its z-order there
    static constexpr int kArmatureTag = 900;     // the plane animation, child of the plane
    static constexpr int kFlameTag = 910;        // the engine flame of planes 0 and 1
    static constexpr int kShieldRingTag = 222;   // "pic_safeguard.png"
    static constexpr int kShieldBlastTag = 223;  // "pic_safegurard_ex.png"
    static constexpr int kBulletTag = 701;       // player bullets on the battle layer
    static constexpr int kBulletZOrder = 800;    // their z-order
    static constexpr int kBannerTag = 604;       // the rampage banner sprites
    static constexpr int kShipLayerTag = 1600;   // the plane selection layer
    static constexpr int kFirstBiShaTag = 901;   // special-attack planes 901 ... 908
    static constexpr int kBiShaCount = 8;
    static constexpr int kChannelCount = 9;  // firing channels 0 ... 8
    static constexpr int kSonCount = 6;      // wingmen 0 ... 5

    // Null when the empty sprite cannot be set up. An unknown type (not 0 ... 3) is reported
    // and gives a plane without animation, parameters or bullets.
    static Player* create(int type);
    // The sheet pictures a plane of `type` may draw from in a battle: the engine flame, the
    // wingmen's animations and, for a known type, its own animation.
    static std::vector<std::string> sheetPictures(int type);
    bool playerInit(int type);
    Player() = default;  // for create(); a plane is only usable after playerInit
    ~Player() override;
    const char* className() const override { return "Player"; }

    // --- unit operations ---
    // One life less, the destruction sound, and the plane leaves its parent.
    void destroy() override;
    // Ignored while the shield ring is up or in the first 2 s; fatal (isActive false) when no
    // shield charge ("safe_count") is left; always lowers the displayed hit points.
    void hurt(int damage) override;
    // (x - blockW / 2, y + 20, blockW, blockH), integer halving.
    s2d::Rect collideRect() const override;
    bool isActive() const override { return active; }

    virtual bool getIsFinishHudunExplore() { return isFinishHudunExplore; }
    virtual void setIsFinishHudunExplore(bool v) { isFinishHudunExplore = v; }
    virtual bool getIsTranform() { return isTranform; }
    virtual void setIsTranform(bool v) { isTranform = v; }
    virtual bool getIsBiShaState() { return isBiShaState; }
    virtual void setIsBiShaState(bool v) { isBiShaState = v; }
    virtual bool getIsCiTieState() { return isCiTieState; }
    virtual void setIsCiTieState(bool v) { isCiTieState = v; }
    // Seconds.
    virtual int getTimerBaoZouMax() { return timerBaoZouMax; }
    virtual void setTimerBaoZouMax(int seconds) { timerBaoZouMax = seconds; }
    virtual bool getLaserAttackEnmey() { return laserAttackEnmey; }
    virtual void setLaserAttackEnmey(bool v) { laserAttackEnmey = v; }
    virtual bool getIsBaoZou() { return isBaoZou; }
    virtual void setIsBaoZou(bool v) { isBaoZou = v; }
    // Seconds of rampage flight elapsed.
    virtual int getTimerBaoZou() { return timerBaoZou; }
    virtual void setTimerBaoZou(int seconds) { timerBaoZou = seconds; }
    // Wingman level 0 ... 6.
    virtual int getCountSon() { return countSon; }
    virtual void setCountSon(int level) { countSon = level; }
    virtual int getSonAttackExtra() { return sonAttackExtra; }
    virtual void setSonAttackExtra(int attack) { sonAttackExtra = attack; }

    // Per frame (scheduled at creation): wingmen, firing, lasers, crystal sound.
    void update(float dt) override;
    // The plane draws nothing itself.
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;

    // --- hit points (a display value: hits are decided by the shield charges) ---
    int getPlayerHp() const { return hp; }
    // The settings value "hp_max".
    int getPlayerHpMax();
    // Heals by `amount`, never above getPlayerHpMax().
    void setPlayerHp(int amount);

    // --- animation ---
    // 0 "bianshen", 1 "putong"/"baozou", 2 "baozou", 3 "bianshen2", 4 "ptleft"/"bzleft",
    // 5 "ptright"/"bzright" (the rampage forms at weapon state 4); 0 and 3 set isTranform.
    // Any other state is reported and changes nothing.
    void setAnimation(int state);
    int getAniState() const { return aniState; }
    // The plane animation (child tag 900); null when its files are missing.
    s2d::Armature* getPlayerArmature() const;
    // Movement events of the plane animation (complete and loop-complete only).
    void onAnimationEvent(s2d::Armature* armature, s2d::MovementEventType type,
                          const std::string& movement);

    void setShoot(bool on) { isShoot = on; }
    bool getIsShoot() const { return isShoot; }
    int getZoder() const { return zOrder; }
    const s2d::Vec2& getAppearPoint() const { return appearPoint; }
    // Makes the plane vulnerable and visible (runs 2.0 s after creation).
    void makeAttack(s2d::Node* node);
    bool getCanBeHurt() const { return canBeHurt; }
    void setCollideStar(bool eaten) { collideStar = eaten; }
    int getPlayerType() const { return playerType; }
    int getPlayerBulletType() const { return playerBulletType; }
    int getPlayerBulletId() const { return playerBulletId; }

    // Pauses / resumes the plane, every direct child and every laser.
    void pause();
    void resume();

    // --- firing (PlayerFire.cpp, PlayerPatterns.cpp) ---
    // Reads records 0 ... 7 of "scripts/player_bs_<type>.d"; entry i is record i. A record the
    // file lacks is absent and only what uses it stays quiet: a channel paced by it never
    // becomes ready, and a section that shoots it fires no shots (its lasers are still added).
    // Every other record keeps its number and its channel.
    void readBulletXml();
    // Records 0 ... 7 by number, absent where the file has none (all of them without a file;
    // transient: do not store).
    const std::vector<std::optional<BulletType>>& getBulletTypes() const { return bulletTypes; }
    // The weapon state 0 ... 4: the top of the bullet box, or the last top when it is empty.
    int getBulletState();
    // Pushes a weapon state; reaching 4 starts the transformation into the rampage (with
    // banner and sound in the battle scene only).
    void pushBulletBox(int state);
    // Removes the top; nothing on an empty box.
    void popBulletBox();
    std::size_t getBulletBoxSize() const { return bulletBox.size(); }
    // The weapon state the firepower upgrade grants (0 without upgrade).
    int getBulletBoxLevel();
    // Pushes getBulletBoxLevel() when it is 0 ... 3.
    void setBulletBoxLevel();
    void initBaseBulletAttack();
    // `attack` raised by the last bonus percentage (integer arithmetic).
    int getBaseBulletAttack(int attack) const;
    const std::vector<int>& getBaseAttackBonus() const { return baseAttackBonus; }
    // Advances the nine channels by one frame and fires what became ready.
    void shoot();
    // Fires every section of this plane's pattern whose channel is ready.
    void shootType();
    void shootPlayer0();
    void shootPlayer1();
    void shootPlayer2();
    void shootPlayer3();
    // Fires the special-attack bullet from every special-attack plane on the parent.
    void shootBiSha();
    const BulletType& getBishaBullet() const { return bishaBullet; }
    // The attack of the special-attack bullet (the battle's special-attack damage).
    void setBishaAttack(int attack) { bishaBullet.bullet_attack = attack; }
    // A bullet of `record` at `angle` (degrees counter-clockwise, 90 up) placed at (x, y) on
    // the parent and in "play_bullet"; nothing when its picture frame is missing.
    void createBullet(int ownerKind, int value, const BulletType& record, float angle, float x,
                      float y);
    // The picture of `record` from "sprites/bullets/bullets.plist"; null when missing.
    s2d::Sprite* getBulletAni(int id, const BulletType& record);

    // --- abilities (PlayerAbilities.cpp) ---
    // Every 1.0 s from creation: counts the rampage flight and ends it at timerBaoZouMax.
    void updateTimer(float dt);
    // The rampage banner on the parent (two sprites tag 604, removed after 2 s).
    void addBaoZouTxt();
    void removeBaoZouTxt();
    // The shield ring is up exactly while the state is true (always false on the plane
    // selection screen); hits are ignored meanwhile.
    void setSafeState(bool on);
    bool getSafeState() const { return safeState; }
    // The shield blast (0.5 s) and a 400 ms vibration, unless a blast is running.
    void addSafeExplore();
    void callBackSafeExplore(s2d::Node* node);
    // The magnet: on now, off 8 s later (the first pending wait to end switches it off).
    void setCiTieState();
    void callBackCiTie(s2d::Node* node);

    // --- lasers (PlayerLasers.cpp) ---
    // A laser of graphic 0 ... 2 with that width at `position` relative to the plane, unless
    // the plane already has a child with `tag`; tags 350 ... 399 go to laserTags, 400 and up
    // to laserTags2.
    void addLaser(int graphic, float widthScale, const s2d::Vec2& position, int tag);
    // Shortens the lasers to the enemies they reach (per frame).
    void updateLaser(float dt);
    void updateLaserScale(float dt, Laser* laser, UnitSprite* enemy);
    const std::vector<int>& getLaserTags() const { return laserTags; }
    const std::vector<int>& getLaserTags2() const { return laserTags2; }

    // --- wingmen (PlayerSons.cpp) ---
    void initSon();
    void hideAllSon();
    // Shows the wingmen of the current level while firing (per frame).
    void updateSonVisibility();
    PlayerSon* getSon(int i) const { return i >= 0 && i < kSonCount ? sons[i] : nullptr; }
    const PLAYERSONINFO& getSonInfo(int i) const { return sonInfos[static_cast<size_t>(i)]; }

    // --- records of the pattern tables (PlayerPatterns.cpp) ---
    enum class Attack { Plain, Bonus, Wingman };
    struct Shot {
        float angle, dx, dy;
    };
    struct LaserSpec {
        int graphic;
        float width;
        float x, y;
        int tag;
    };
    // The lasers a wingman section adds: one per firing wingman, tags by wingman 0 ... 5.
    struct WingmanLasers {
        int graphic;
        float width;
        int tags[kSonCount];
    };
    struct Section;
    struct WingmanSection;

private:
    void initPlayer(int type);
    void readParams(int type);
    void initSonValues();
    void initShield();
    void fillBishaBullet();
    void onTransformBackEnd();
    // Fires the sections of weapon state `state` of a plane's table, then its wingman
    // sections.
    void runPattern(const std::vector<Section>* byState, const std::vector<WingmanSection>& sons);
    void fireSection(const Section& s);
    void fireShots(const BulletType& record, Attack attack, const std::vector<Shot>& shots);
    void fireWingmen(const WingmanSection& s);
    // The record with the section's attack: bonus, plain or with the wingman extra.
    BulletType armed(const BulletType& record, Attack attack) const;
    // Record i, or null when the file had fewer records.
    const BulletType* record(int i) const;
    // The lasers aimed at enemies: tag 350 for planes 0 and 1, every listed one for 2 and 3.
    std::vector<Laser*> aimedLasers() const;
    // Every listed laser (laserTags, then laserTags2) that is still a child.
    std::vector<Laser*> allLasers() const;
    void resetLaserLengths(const std::vector<Laser*>& lasers);
    bool onShipLayer() const;
    void updateFlame();

    bool isShoot = true;
    bool isFinishHudunExplore = true;
    bool isTranform = false;
    bool isBiShaState = false;
    bool isCiTieState = false;
    int timerBaoZouMax = 3;
    std::vector<int> baseAttackBonus;
    bool laserAttackEnmey = false;
    bool isBaoZou = false;
    int timerBaoZou = 0;
    int aniState = 1;
    int playerType = 0;
    int hp = 0;
    int hpMax = 0;
    std::vector<std::optional<BulletType>> bulletTypes;
    std::vector<int> laserTags, laserTags2;
    std::array<float, kChannelCount> fireTimers{};
    std::array<bool, kChannelCount> fireFlags{};
    BulletType bishaBullet;
    std::vector<int> bulletBox;
    int bulletState = 0;
    int playerBulletType = 0;
    int playerBulletId = 0;
    bool canBeHurt = false;
    int zOrder = kZOrder;
    s2d::Vec2 appearPoint;
    bool active = true;
    int countSon = 0;
    int sonAttackExtra = 0;
    std::vector<UpgradeInfo> upgradeInfos;
    int blockW = 0, blockH = 0;
    std::array<PlayerSon*, kSonCount> sons{};  // children of the plane (owned by it)
    std::array<PLAYERSONINFO, kSonCount> sonInfos{};
    bool collideStar = false;
    bool starSoundOn = false;
    int starSoundFrames = 0;
    bool safeState = false;
};
