#pragma once
// The node tree.
//
// A node has a position (of its anchor point, in its parent's space), an anchor point in
// [0, 1] of its content size, scale x/y, a rotation in degrees clockwise, visibility,
// opacity, colour, a z-order and a tag. Children are kept ordered by z, then by arrival.
// A parent retains its children. Children may be added or removed while the tree is walked
// (by a unit removing itself during an update): walks iterate a guarded snapshot.
//
// A node never takes a non-finite position, scale or rotation (NaN or infinite): the setter
// keeps the value it had and reports the caller's mistake through the assertion log. With the
// check made fatal the program stops there instead, so that the fault shows where it starts:
// the default in the sanitizer build; the campaign run and the soak switch it on.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene2d/core/Color.h"
#include "scene2d/core/Geometry.h"
#include "scene2d/core/Ref.h"

namespace s2d {

class Action;
class Renderer;
struct RenderContext;

constexpr int kInvalidTag = -1;
constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

// Whether a non-finite position, scale or rotation given to a node stops the program.
void setNonFiniteGeometryFatal(bool fatal);
bool nonFiniteGeometryFatal();

// A scheduled function; receives the elapsed time in seconds (a multiple of 1/60).
using SchedulerFunc = std::function<void(float dt)>;

class Node : public Ref {
    friend class ActionManager;  // marks the nodes it is given actions for (everHadActions_)

public:
    S2D_CREATE_FUNC(Node)
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // The game's class name for dumps ("Enemy", "Player", ...); scene2d classes give theirs.
    virtual const char* className() const { return "Node"; }

    // --- hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const {
        if (crowd_ && crowd_->gaps > 0) const_cast<Node*>(this)->closeGaps();
        return children_;
    }
    std::size_t getChildrenCount() const { return children_.size() - (crowd_ ? crowd_->gaps : 0); }
    Node* getParent() const { return parent_; }
    // Cleanup stops the node's actions and scheduled functions (recursively).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return zOrder_; }
    // Changes the z-order and re-sorts the parent's children.
    void setZOrder(int z);
    int getTag() const { return tag_; }
    void setTag(int tag);

    // Between beginRemovalBatch() and endRemovalBatch() (the calls nest) a child removed from
    // this node leaves a gap in the child list and stays alive until the batch ends, which
    // closes every gap in one pass and lets the removed children go, in the order they were
    // removed. A battle removes hundreds of its thousands of children in one frame: closing
    // each gap at once moved the whole tail of the list every time. Nothing else shows it:
    // a removed child is not found, counted or listed (getChildren() closes the gaps first).
    void beginRemovalBatch();
    void endRemovalBatch();

    // --- geometry ---
    virtual void setPosition(const Vec2& p) {
        if (!finite(p.x) || !finite(p.y)) return rejectNonFinite("position", p.x, p.y);
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& a) {
        anchor_ = a;
        transformDirty_ = true;
    }
    const Vec2& getAnchorPoint() const { return anchor_; }
    // Anchor in points: anchor * content size.
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& s) {
        contentSize_ = s;
        transformDirty_ = true;
    }
    const Size& getContentSize() const { return contentSize_; }
    // When set (layers and scenes), the node's origin, not its anchor, sits at its position.
    void setIgnoreAnchorPointForPosition(bool ignore) {
        ignoreAnchor_ = ignore;
        transformDirty_ = true;
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setScale(float s) {
        if (!finite(s)) return rejectNonFinite("scale", s, s);
        scaleX_ = scaleY_ = s;
        transformDirty_ = true;
    }
    void setScale(float sx, float sy) {
        if (!finite(sx) || !finite(sy)) return rejectNonFinite("scale", sx, sy);
        scaleX_ = sx;
        scaleY_ = sy;
        transformDirty_ = true;
    }
    virtual void setScaleX(float s) {
        if (!finite(s)) return rejectNonFinite("x scale", s, scaleY_);
        scaleX_ = s;
        transformDirty_ = true;
    }
    virtual void setScaleY(float s) {
        if (!finite(s)) return rejectNonFinite("y scale", scaleX_, s);
        scaleY_ = s;
        transformDirty_ = true;
    }
    // The x scale; asserts (non-fatally) when x and y differ.
    float getScale() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees) {
        if (!finite(degrees)) return rejectNonFinite("rotation", degrees, degrees);
        rotation_ = degrees;
        transformDirty_ = true;
    }
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Opacity 0 ... 255 and colour; children inherit (multiply) the opacity when
    // cascading is on (the default for every node).
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // The node's content rectangle in its parent's space.
    Rect getBoundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the origin.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;

    // --- lifecycle (the director calls these as scenes come and go) ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled functions of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- scheduling (steps of 1/60 s; intervals are rounded to whole steps) ---
    // Calls update(dt) every step while the node is running and not paused.
    void scheduleUpdate();
    // What a class's update() and the walks over thousands of nodes read first beyond the
    // node's first cache line (which holds the node's own fields those walks read): walks
    // fetch it ahead. The node itself by default; a class with busy fields of its own
    // returns the first of them.
    virtual const void* hotData() const { return this; }
    // Lower priorities run first; equal ones in the order they were scheduled.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls fn every `interval` seconds (0: every step), `repeat` extra times after the first
    // (kRepeatForever: forever), the first call after `delay` + `interval`. A key already
    // scheduled on this node has its interval updated instead.
    void schedule(SchedulerFunc fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    // Calls fn once after `delay` seconds.
    void scheduleOnce(SchedulerFunc fn, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();

    // --- actions ---
    // Runs `action` on this node (retained by the action manager); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Pauses / resumes this node's scheduled functions and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    bool isSchedulerAndActionsPaused() const { return paused_; }

    // --- drawing ---
    // Walks the subtree in z order: children with z < 0, this node's draw(), the rest.
    virtual void visit(RenderContext& ctx, const AffineTransform& parentToWorld,
                       uint8_t parentOpacity);
    virtual void draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity);

    // --- inspection ---
    // Extra fields for the headless dump ("picture", "frame", "text"); default none.
    virtual void describe(std::vector<std::pair<std::string, std::string>>& fields) const;

    // User data slot the game may use (not retained).
    void* getUserData() const { return userData_; }
    void setUserData(void* p) { userData_ = p; }

protected:
    static bool finite(float v) { return std::isfinite(v); }
    // Reports a non-finite `what` (its parts a, b) given to this node, which keeps its value;
    // stops the program when the check is fatal.
    void rejectNonFinite(const char* what, float a, float b) const;

    void insertChild(Node* child, int z);
    // The index of `child` in children_, or children_.size() when it is none of them.
    std::size_t indexOfChild(const Node* child) const;
    // Takes the child at `index` out of children_ and childTags_ (nothing else).
    void eraseChildAt(std::size_t index);
    // Drops the gaps a removal batch left in children_ and childTags_ (the removed children
    // stay held until the batch ends).
    void closeGaps();
    void sortChildren();
    // Paused for the scheduler and the action manager: not running, or paused by the game.
    bool isEffectivelyPaused() const { return !running_ || paused_; }
    // Tells the scheduler and the action manager whether this node runs.
    void syncPauseState();
    void exitOnce();  // onExit, unless this node is already inside it
    // Called when this node's transform changed (subclasses that cache world data).
    virtual void onTransformChanged() {}

    // What every frame reads of thousands of nodes (the scheduler's walk, the units' steps,
    // the battle's collision and removal passes) shares the first cache line with the
    // object's header: a battle of 20 000 bullets does not fit in the caches, and every
    // further line a walk touches per node is one more wait for memory.
    Node* parent_ = nullptr;
    Vec2 position_;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    uint64_t arrival_ = 0;  // order of addChild, for ties in z
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool exiting_ = false;  // inside its own onExit: a hook that removes it does not exit it twice
    bool cascadeOpacity_ = true;
    bool paused_ = false;  // pauseSchedulerAndActions
    mutable bool transformDirty_ = true;
    // Whether this node ever scheduled a function (through its own methods) or was given an
    // action: without, pausing, resuming and stopping it need not ask the scheduler or the
    // action manager, whose look-ups by target miss the caches in a big battle (a bullet's
    // picture enters, exits, is cleaned up and goes without either).
    bool everScheduled_ = false;
    bool everHadActions_ = false;
    uint8_t opacity_ = 255;
    int walkDepth_ = 0;  // > 0 while children_ is being walked

    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Color3B color_;
    std::vector<Node*> children_;
    // The tags of children_, index for index: a battle layer holds thousands of children and
    // asks for tags every frame, and a scan of packed numbers is many times faster.
    std::vector<int> childTags_;
    mutable AffineTransform transform_;
    void* userData_ = nullptr;
    // What only a node with many children needs, made on first use and kept:
    //  - the open removal batches, the gaps they left and the children removed during them
    //    (one reference each, the one this node held as their parent);
    //  - from the first tag lookup among kTagIndexFrom children or more, for each tag in use
    //    the number of children holding it and a z no lower than theirs: a lookup that misses
    //    costs nothing and one that hits starts among the children of that z.
    struct Crowd {
        int depth = 0;
        std::size_t gaps = 0;  // entries of children_ whose node left during the batch
        std::vector<Node*> removed;
        struct TagSpan {
            std::size_t count = 0;
            int lowestZ = 0;
        };
        bool tagsOn = false;
        std::unordered_map<int, TagSpan> tags;
        void addTag(int tag, int z);
        void dropTag(int tag);
    };
    static constexpr std::size_t kTagIndexFrom = 64;
    // The draw walk fetches children ahead in lists of at least kFetchAheadFrom children,
    // kDrawAhead places on, kDrawLines cache lines of each.
    static constexpr std::size_t kFetchAheadFrom = 32;
    static constexpr std::size_t kDrawAhead = 6;
    static constexpr int kDrawLines = 5;
    void fetchForDraw(std::size_t i) const;
    Crowd& crowd();
    std::unique_ptr<Crowd> crowd_;
    Node* gapIn_ = nullptr;  // the parent whose child list still has a gap for this node
};

// For a walk over many nodes in order, called at each place before nodes[i] is looked at:
// fetches the node 16 places on and the hot data (Node::hotData) of the one 8 places on, so
// that the waits for memory overlap (thousands of nodes do not fit in the caches).
inline void prefetchAhead(const std::vector<Node*>& nodes, std::size_t i) {
    constexpr std::size_t kAhead = 8;
    if (i + 2 * kAhead < nodes.size()) __builtin_prefetch(nodes[i + 2 * kAhead]);
    if (i + kAhead < nodes.size()) __builtin_prefetch(nodes[i + kAhead]->hotData());
}

}  // namespace s2d
