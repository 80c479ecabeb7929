#pragma once
// Items the player plane collects: five power-ups that roam the screen (kinds 0-4) and
// crystals that burst out of a kill or a shield use and then fall (kinds 5-7). An item lives on
// the battle layer (z 999, tag 1500), finds the plane (tag 900) on its parent every frame,
// applies its effect on contact and marks itself spent; the battle layer removes spent items.
// Also the drop registry: the settings keys "Drop_Property_%d_%d" (drop slot, kind) that keep
// a drop slot from dropping a second power-up of a kind still on the field. Main thread only.
#include <string>
#include <vector>

#include "game/sprites/UnitSprite.h"
#include "scene2d/core/Geometry.h"

class Player;

// Collection state of an item.
enum PropertyState {
    PROPERTY_STATE_NEW = 0,       // at creation; power-ups stay here
    PROPERTY_STATE_PULLABLE = 1,  // a crystal 0.8 s after its creation: it may be pulled in
};

// The eight kinds given at creation.
enum PropertyKind {
    PROPERTY_P = 0,        // "property_p.png": weapon up
    PROPERTY_P_MAX = 1,    // "property_p_max.png": sound only
    PROPERTY_FIX = 2,      // "property_fix.png": repair
    PROPERTY_SAFE = 3,     // "property_safe.png": one shield charge
    PROPERTY_CITIE = 4,    // "property_cili.png": magnet
    PROPERTY_STAR = 5,     // crystal ("pic_diamond.png")
    PROPERTY_STAR_2 = 6,   // crystal ("pic_diamond.png")
    PROPERTY_STAR_DA = 7,  // crystal ("property_da_1.png")
};

class Property : public UnitSprite {
public:
    static constexpr int kKindCount = 8;
    static constexpr int kTag = 1500;  // on the battle layer
    static constexpr int kZOrder = 999;
    static constexpr int kEffectZOrder = 1001;     // effect texts on the battle layer
    static constexpr int kShieldSlot = 2;          // drop slot of crystals made by a shield use
    static constexpr float kRoamSpeed = 50.0f;     // points per second
    static constexpr float kPullableAfter = 0.8f;  // seconds from creation to state 1
    static constexpr float kStarFall = 6.0f;       // points per frame

    // One straight leg of the roaming path: where it goes and how long it takes (seconds).
    struct RoamLeg {
        s2d::Vec2 to;
        float seconds = 0;
    };

    // Autoreleased; null on failure. The creator places the item and adds it to the layer.
    static Property* create(int boxIndex, int kind);
    // Set-up: kinds 0-4 start the roaming path, kinds 5-7 the crystal burst. An unknown kind is
    // reported through the assertion log and makes an item with no picture and no movement.
    bool initProperty(int boxIndex, int kind);
    const char* className() const override { return "Property"; }

    // --- UnitSprite ---
    // Stops all actions and leaves the parent, cleaning up.
    void destroy() override;
    void hurt(int damage) override;  // nothing
    // (x - 20, y, 40, 40) with (x, y) the item's position.
    s2d::Rect collideRect() const override;
    bool isActive() const override { return active; }

    virtual int getBoxIndex() const { return boxIndex; }
    virtual void setBoxIndex(int slot) { boxIndex = slot; }
    virtual PropertyState getPropertyState() const { return propertyState; }
    virtual void setPropertyState(PropertyState s) { propertyState = s; }
    virtual s2d::Size getStarPullSize() const { return starPullSize; }
    virtual void setStarPullSize(const s2d::Size& s) { starPullSize = s; }

    // The path (power-ups) or the burst (crystals) starts once the creator has placed the item
    // and added it to the layer, from that position.
    void onEnter() override;
    // Every frame: updateAbilityProperty() then updateStar(); nothing once spent.
    void update(float dt) override;
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;  // nothing: the picture is a child

    // Step 1: contact with the plane; applies a power-up's effect, spends the item.
    void updateAbilityProperty();
    // Step 2: the crystal pull and count, the crystal fall, and the window check.
    void updateStar();

    // The crystal finished its flight into the plane: eaten, crystal sound, spent.
    void eatStar();
    // Spent: the battle layer removes it.
    void killSelf() { active = false; }

    // Pauses (resumes) the scheduled steps and actions of every child and of the item.
    void pause();
    void resume();

    int getKind() const { return kind; }
    const std::string& getFrameName() const { return frameName; }
    bool isCounted() const { return counted; }
    bool isEaten() const { return eaten; }
    bool isStar() const { return isStarKind(kind); }

    // --- effects of the power-ups on the plane found this frame ---
    void updateP();
    void updatePMax();
    void updateHP();
    void updateHuDun();
    void updateCiTie();

    // --- drop registry ---
    // "Drop_Property_<slot>_<kind>".
    static std::string dropKey(int slot, int kind);
    // Writes 0 under the key and flushes: the slot may drop that kind again.
    static void setPropertyBox(int slot, int kind);
    // Whether the slot may drop the kind now: crystals of kind 5 always; others while the key
    // is 0.
    static bool canDrop(int slot, int kind);
    // The slot dropped the kind: writes 1 under its key and flushes (kind 5 too; it is ignored).
    static void markDropped(int slot, int kind);
    // Battle start: slots 0-1 and kinds 0-4 back to 0, flushed after each.
    static void resetDropRegistry();

    // --- tables and the path ---
    static bool isStarKind(int kind) { return kind >= PROPERTY_STAR && kind <= PROPERTY_STAR_DA; }
    // Sprite-frame name of a kind ("" for an unknown kind).
    static std::string frameNameFor(int kind);
    // The six legs of the roaming path from `start` in the window `win`, drawing six random
    // fractions in order (x1, y2, x3, y4, x5, y6). The path repeats forever with these durations,
    // so the F -> A leg keeps the duration of the first leg.
    static std::vector<RoamLeg> roamingPath(const s2d::Vec2& start, const s2d::Size& win);

private:
    void addPicture();
    void addStarAnimation();
    // The roaming path and the crystal burst, started from the placed position.
    void initPath();
    void initStar();
    void callBackPullable();
    // An effect text: the sprite frame `frame` on the parent at the item's position, additive,
    // scaled to 3 over 0.5 s then back to 1, fading out over 0.5 s.
    void addEffectText(const std::string& frame, bool tinted);
    Player* findPlayer() const;

    std::string frameName;
    s2d::Sprite* picture = nullptr;  // child, owned by the node tree
    Player* player = nullptr;        // found on the parent this frame; transient
    int kind = 0;
    bool active = false;
    bool counted = false;
    int boxIndex = 0;
    bool eaten = false;
    PropertyState propertyState = PROPERTY_STATE_NEW;
    s2d::Size starPullSize;
    bool movementStarted = false;
};
