/*
 * Keeps a tree of reference-counted nodes and passes their timers and actions on to the director's
 * scheduler and action manager. children_ and childTags_ match index for index, sorted by z and
 * then arrival, and the searches by node and by tag rely on that order. Adding to a running node
 * enters the child; removing exits it, cleans it up if asked, and only then unlinks it. In a
 * removal batch the entry stays as a gap until closeGaps, and the reference until the batch ends.
 * Drawing carries transform and opacity down from parent to child.
 */
#include "scene2d/nodes/Node.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "scene2d/actions/Action.h"
#include "scene2d/core/Log.h"
#include "scene2d/runtime/ActionManager.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/Scheduler.h"

namespace s2d {

namespace {
// Shared by all nodes and only counted up, so ties in z have one definite order.
uint64_t g_arrival = 0;

#ifdef VELK_NON_FINITE_FATAL
bool g_nonFiniteFatal = true;
#else
bool g_nonFiniteFatal = false;
#endif

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

// Snapshots of child lists for walks that run game code (enter/exit hooks, cleanup). One
// stack shared by every walk: nested walks push above the outer one, so after warm-up no walk
// allocates. Each child is retained while in the snapshot; a child that left the parent
// meanwhile is skipped. Main thread only.
std::vector<Node*>& snapshotStack() {
    static std::vector<Node*> stack;
    return stack;
}

template <class F>
void forEachChild(const Node* parent, const std::vector<Node*>& children, F f) {
    std::vector<Node*>& stack = snapshotStack();
    // This walk owns the entries from here on. A nested walk cuts the stack back to its own base
    // before it returns, so these stay in place.
    const std::size_t base = stack.size();
    for (Node* c : children) {
        c->retain();
        stack.push_back(c);
    }
    const std::size_t end = stack.size();
    for (std::size_t i = base; i < end; ++i) {
        // Read by index, since a nested walk may grow the stack and move its storage, which would
        // break iterators.
        Node* c = stack[i];
        if (c->getParent() == parent) f(c);
    }
    for (std::size_t i = base; i < end; ++i) stack[i]->release();
    stack.resize(base);
}
}  // namespace

void setNonFiniteGeometryFatal(bool fatal) {
    g_nonFiniteFatal = fatal;
}

bool nonFiniteGeometryFatal() {
    return g_nonFiniteFatal;
}

void Node::rejectNonFinite(const char* what, float a, float b) const {
    // snprintf cuts a longer message to fit.
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s (tag %d) was given a non-finite %s (%g, %g); it keeps its own", className(),
                  tag_, what, static_cast<double>(a), static_cast<double>(b));
    if (g_nonFiniteFatal) {
        std::fprintf(stderr, "fatal: %s\n", text);
        std::abort();
    }
    assertLog(false, text);
}

Node::Node() = default;

Node::~Node() {
    if (crowd_) {
        // Gaps go first: the reference of a removed child is in crowd_->removed, so an entry left
        // in children_ would release it a second time. Closing them also clears the children's
        // gapIn_, which would otherwise point at a dead node.
        if (crowd_->gaps > 0) closeGaps();
        for (Node* c : crowd_->removed) c->release();
        crowd_->removed.clear();
    }
    for (Node* c : children_) {
        // The child may outlive this node through another owner, so it must not keep the pointer.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    childTags_.clear();
    if (everScheduled_) scheduler()->unscheduleAllForTarget(this);
    if (everHadActions_) actionManager()->removeAllActionsFromTarget(this);
}

// --- hierarchy ---

void Node::addChild(Node* child) {
    if (!child) {
        assertLog(false, "addChild(null)");
        return;
    }
    addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
    if (!child) {
        assertLog(false, "addChild(null)");
        return;
    }
    addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        assertLog(false, "addChild(null)");
        return;
    }
    if (child->parent_) {
        assertLog(false, "addChild: the child already has a parent; remove it from there first");
        return;
    }
    if (child == this) {
        assertLog(false, "addChild: a node cannot be its own child");
        return;
    }
    // Its old place in a list with gaps would be out of order once it arrives anew.
    if (child->gapIn_) child->gapIn_->closeGaps();
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // Under a node that is not running the child waits, and this node's onEnter enters it later.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    // A new number on every insertion, so a reordered child also goes behind the others of its new
    // z.
    child->arrival_ = ++g_arrival;
    // After every child of the same z: those arrived earlier.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const Node* n) { return zz < n->zOrder_; });
    // The offset is taken from pos before children_.insert makes pos invalid. Among z values 0, 0,
    // 5 a new child of z 0 gets index 2 in both lists.
    childTags_.insert(childTags_.begin() + (pos - children_.begin()), child->tag_);
    children_.insert(pos, child);
    if (crowd_ && crowd_->tagsOn) crowd_->addTag(child->tag_, z);
}

std::size_t Node::indexOfChild(const Node* child) const {
    // The children stay sorted by z, then arrival (unique): a binary search finds one.
    auto it = std::lower_bound(
        children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
            return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
        });
    if (it != children_.end() && *it == child)
        return static_cast<std::size_t>(it - children_.begin());
    // Reached for a node that is not in the list, and for one whose place does not match its z and
    // arrival. The slow scan still finds the latter.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        assertLog(false, "a child out of z order");
        return static_cast<std::size_t>(it - children_.begin());
    }
    return children_.size();
}

void Node::eraseChildAt(std::size_t index) {
    // The tag is read while childTags_ still holds it.
    if (crowd_ && crowd_->tagsOn) crowd_->dropTag(childTags_[index]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    childTags_.erase(childTags_.begin() + static_cast<std::ptrdiff_t>(index));
}

Node::Crowd& Node::crowd() {
    if (!crowd_) crowd_ = std::make_unique<Crowd>();
    return *crowd_;
}

void Node::Crowd::addTag(int tag, int z) {
    if (tag == kInvalidTag) return;
    auto [it, fresh] = tags.try_emplace(tag);
    // The first z must count as it is: a new entry starts with 0, which would win over a z of 5
    // and start the searches too early.
    if (fresh || z < it->second.lowestZ) it->second.lowestZ = z;
    ++it->second.count;
}

void Node::Crowd::dropTag(int tag) {
    if (tag == kInvalidTag) return;
    auto it = tags.find(tag);
    if (it == tags.end()) return;
    // lowestZ stays when a holder goes: after holders at z 1 and 4 lose the first, it is still 1.
    // A search then starts earlier than it needs to but misses nothing.
    if (--it->second.count == 0) tags.erase(it);
}

// Moves the entries whose parent is still this node to the front in one pass, keeping their order:
// A, gap, B becomes A, B. It releases nothing, since the removed children are held by
// crowd_->removed, so it may run in the middle of a batch.
void Node::closeGaps() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (c->parent_ != this) {
            c->gapIn_ = nullptr;
            continue;
        }
        children_[kept] = c;
        childTags_[kept] = childTags_[i];
        ++kept;
    }
    children_.resize(kept);
    childTags_.resize(kept);
    if (crowd_) crowd_->gaps = 0;
}

void Node::beginRemovalBatch() {
    ++crowd().depth;
}

void Node::endRemovalBatch() {
    if (!crowd_ || crowd_->depth <= 0) {
        assertLog(false, "endRemovalBatch without beginRemovalBatch");
        return;
    }
    // Only the outermost end does the work.
    if (--crowd_->depth > 0) return;
    RefPtr<Node> keep(this);  // a removed child's destructor may drop this node's last owner
    if (crowd_->gaps > 0) closeGaps();
    // Taken out of the crowd before the releases: a child's destructor may remove more children in
    // a new batch on this node, which would change the vector being walked.
    std::vector<Node*> removed;
    removed.swap(crowd_->removed);
    for (Node* c : removed) c->release();
    removed.clear();
    if (crowd_->removed.empty()) crowd_->removed.swap(removed);  // keeps the capacity
}

void Node::setTag(int tag) {
    if (parent_) {
        const std::size_t i = parent_->indexOfChild(this);
        if (i < parent_->children_.size()) {
            // The old tag comes off the counts before childTags_ is overwritten, so the counts
            // keep matching the list.
            if (Crowd* c = parent_->crowd_.get(); c && c->tagsOn) {
                c->dropTag(parent_->childTags_[i]);
                c->addTag(tag, zOrder_);
            }
            parent_->childTags_[i] = tag;
        }
    }
    tag_ = tag;
}

// Sorts by the key indexOfChild searches with, then rebuilds childTags_, because the sort moves
// only children_.
void Node::sortChildren() {
    if (crowd_ && crowd_->gaps > 0) closeGaps();
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    for (std::size_t i = 0; i < children_.size(); ++i) childTags_[i] = children_[i]->tag_;
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) {
        assertLog(false, "getChildByTag with the invalid tag");
        return nullptr;
    }
    auto from = childTags_.begin();
    // Shorter lists are scanned from the start. The first search in a list this long builds the
    // counts, and from then on every insertion, removal and tag change updates them, even if the
    // list shrinks again.
    if (children_.size() >= kTagIndexFrom) {
        Crowd& c = const_cast<Node*>(this)->crowd();
        if (!c.tagsOn) {
            c.tagsOn = true;
            // The node of a gap still has its own tag_, so it is told apart by its parent.
            for (const Node* child : children_)
                if (child->parent_ == this) c.addTag(child->tag_, child->zOrder_);
        }
        auto span = c.tags.find(tag);
        if (span == c.tags.end()) return nullptr;
        // The children are in z order: none with the tag lies before its lowest z.
        const int z = span->second.lowestZ;
        auto at = std::lower_bound(children_.begin(), children_.end(), z,
                                   [](const Node* n, int zz) { return n->zOrder_ < zz; });
        from += at - children_.begin();
    }
    // Gives the first holder in list order: the lowest z, then the earliest arrival.
    auto it = std::find(from, childTags_.end(), tag);
    return it == childTags_.end() ? nullptr
                                  : children_[static_cast<std::size_t>(it - childTags_.begin())];
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    RefPtr<Node> keep(child);  // alive through its exit hooks
    // When exiting_ is set, this call came from inside the child's own onExit, which is left to
    // finish by itself.
    if (child->running_ && !child->exiting_) {
        child->onExitTransitionDidStart();
        child->exitOnce();
    }
    if (cleanup) child->cleanup();
    // The hooks may have removed it already.
    const std::size_t i = indexOfChild(child);
    if (i >= children_.size() || child->parent_ != this) return;
    child->parent_ = nullptr;
    if (crowd_ && crowd_->depth > 0) {
        // The gap keeps its place (the list stays in order for the searches); the tag of no
        // node is asked for, so the gap is never found by tag.
        if (crowd_->tagsOn) crowd_->dropTag(childTags_[i]);
        childTags_[i] = kInvalidTag;
        child->gapIn_ = this;
        ++crowd_->gaps;
        crowd_->removed.push_back(child);  // the reference this node held
        return;
    }
    eraseChildAt(i);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (crowd_ && crowd_->gaps > 0) closeGaps();
    // tagsOn stays set, so the counts must be emptied together with the list.
    if (crowd_) crowd_->tags.clear();
    std::vector<Node*> old;
    // Emptied before the hooks run: a hook that removes one of these children finds no entry to
    // erase, so the reference now held through `old` is released just once, below.
    old.swap(children_);
    childTags_.clear();
    for (Node* c : old) {
        if (c->running_ && !c->exiting_) {
            c->onExitTransitionDidStart();
            c->exitOnce();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) {
        assertLog(false, "reorderChild: not a child of this node");
        return;
    }
    const std::size_t i = indexOfChild(child);
    if (i < children_.size()) eraseChildAt(i);
    // The child gets a new arrival number, so even with an unchanged z it moves behind its equals.
    // Its parent, reference and running state are not touched.
    insertChild(child, zOrder);
}

void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

// --- geometry ---

float Node::getScale() const {
    assertLog(scaleX_ == scaleY_, "getScale: the x and y scales differ; use getScaleX/Y");
    return scaleX_;
}

AffineTransform Node::nodeToParentTransform() const {
    if (transformDirty_) {
        // Scale, then rotate clockwise, about the anchor; then place the anchor at the
        // position (the origin, when the anchor is ignored for the position).
        float r = degToRad(rotation_);
        float cs = std::cos(r), sn = std::sin(r);
        AffineTransform t;
        t.a = cs * scaleX_;
        t.b = -sn * scaleX_;
        t.c = sn * scaleY_;
        t.d = cs * scaleY_;
        Vec2 anchor = getAnchorPointInPoints();
        Vec2 pos = position_;
        if (ignoreAnchor_) pos += anchor;
        // Chosen so that the anchor lands on pos. Size 100 x 50, anchor (0.5, 0.5), scale 2, no
        // rotation and position (200, 100) give an anchor of (50, 25), so tx = 200 - 100 = 100 and
        // ty = 100 - 50 = 50.
        t.tx = pos.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = pos.y - (t.b * anchor.x + t.d * anchor.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is put on the outside, so a point goes through this node's transform first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// --- lifecycle ---

void Node::onEnter() {
    // Set before the children enter, so a child that a hook adds to this node is entered by
    // addChild. The running_ test below keeps a child from entering twice.
    running_ = true;
    syncPauseState();
    forEachChild(this, children_, [](Node* c) {
        if (!c->running_) c->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(this, children_, [](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild(this, children_, [](Node* c) { c->onExitTransitionDidStart(); });
}

void Node::onExit() {
    // Cleared first: the node's timers and actions pause before the children exit, and a child
    // added meanwhile is not entered.
    running_ = false;
    syncPauseState();
    forEachChild(this, children_, [](Node* c) {
        if (c->running_) c->exitOnce();
    });
}

void Node::exitOnce() {
    if (exiting_) return;
    exiting_ = true;
    // A hook may drop the last owner, and exiting_ is still written after onExit returns.
    RefPtr<Node> keep(this);
    onExit();
    exiting_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(this, children_, [](Node* c) { c->cleanup(); });
}

// Must follow every change of running_ or paused_, since the scheduler and the action manager are
// told of the state here.
void Node::syncPauseState() {
    if (isEffectivelyPaused()) {
        if (everScheduled_) scheduler()->pauseTarget(this);
        if (everHadActions_) actionManager()->pauseTarget(this);
    } else {
        if (everScheduled_) scheduler()->resumeTarget(this);
        if (everHadActions_) actionManager()->resumeTarget(this);
    }
}

void Node::pauseSchedulerAndActions() {
    paused_ = true;
    syncPauseState();
}

void Node::resumeSchedulerAndActions() {
    paused_ = false;
    syncPauseState();
}

// --- scheduling ---

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // From now on pausing, cleanup and the destructor go to the scheduler for this node.
    everScheduled_ = true;
    // Scheduling before the node has entered is fine: the function starts paused, and onEnter
    // resumes it.
    scheduler()->scheduleUpdate(
        this, priority, isEffectivelyPaused(),
        [this](float dt) {
            RefPtr<Node> keep(this);  // the update may remove this node from its parent
            update(dt);
        },
        hotData());
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SchedulerFunc fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    if (!fn) {
        assertLog(false, "schedule: empty function for key '" + key + "'");
        return;
    }
    static_assert(kRepeatForever == Scheduler::kRepeatForever, "one meaning of forever");
    everScheduled_ = true;
    // The function holds only a bare pointer to this node. The destructor unschedules everything
    // of the node, relying on everScheduled_ being set above.
    scheduler()->schedule(
        [this, fn = std::move(fn)](float dt) {
            // fn may remove this node from its parent, so it is held until fn returns.
            RefPtr<Node> keep(this);
            fn(dt);
        },
        this, key, interval, repeat, delay, isEffectivelyPaused());
}

void Node::scheduleOnce(SchedulerFunc fn, const std::string& key, float delay) {
    // A repeat of 0 means no call after the first, and with an interval of 0 only the delay
    // counts.
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    if (everScheduled_) scheduler()->unscheduleAllForTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        assertLog(false, "runAction(null)");
        return nullptr;
    }
    // Like a timer, an action given to a node that is not running starts paused.
    actionManager()->addAction(action, this, isEffectivelyPaused());
    return action;
}

void Node::stopAllActions() {
    if (everHadActions_) actionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- drawing ---

void Node::visit(RenderContext& ctx, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    if (crowd_ && crowd_->gaps > 0) closeGaps();
    AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    // Rounds to the nearest value: 128 under 128 gives (16384 + 127) / 255 = 64, and a parent
    // opacity of 255 leaves the node's own unchanged.
    uint8_t displayed = static_cast<uint8_t>((opacity_ * parentOpacity + 127) / 255);
    // Without cascading the children start again from full opacity.
    uint8_t childOpacity = cascadeOpacity_ ? displayed : 255;
    // Indexed and re-read each time: a draw that changes the list cannot break the walk.
    ++walkDepth_;
    // A layer of many children (a battle's bullets) does not fit in the caches, and a frame's
    // present evicts what did: the child a few places on is fetched while this one is drawn.
    const bool many = children_.size() >= kFetchAheadFrom;
    std::size_t i = 0;
    // The list is sorted, so the children with negative z come first, and the second loop goes on
    // from the same i.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        if (many) fetchForDraw(i + kDrawAhead);
        children_[i]->visit(ctx, world, childOpacity);
    }
    draw(ctx, world, displayed);
    for (; i < children_.size(); ++i) {
        if (many) fetchForDraw(i + kDrawAhead);
        children_[i]->visit(ctx, world, childOpacity);
    }
    --walkDepth_;
}

void Node::fetchForDraw(std::size_t i) const {
    if (i >= children_.size()) return;
    // What a visit and a sprite's draw read: the node's fields and the sprite's after them.
    const char* p = reinterpret_cast<const char*>(children_[i]);
    // Five lines of 64 bytes cover the first 320 bytes. A prefetch is only a hint and does not
    // fault, so it may run past the end of a smaller node.
    for (int line = 0; line < kDrawLines; ++line) __builtin_prefetch(p + 64 * line);
}

void Node::draw(RenderContext&, const AffineTransform&, uint8_t) {}

void Node::describe(std::vector<std::pair<std::string, std::string>>&) const {}

}  // namespace s2d
