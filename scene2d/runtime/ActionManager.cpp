/*
 * Steps actions on nodes through one Entry per target, found by node in targets_ and walked in the
 * sequence of order_. While blocked_ is above zero, new actions go to pending and a removal from
 * actions only nulls its slot, so update() can keep its indices across call-backs. detach() stops
 * an action and lists it and its entry for later work. compact() does that work once blocked_ is
 * back at zero: it merges pending, erases null slots, frees empty entries and gives up references
 * last.
 */
#include "scene2d/runtime/ActionManager.h"

#include <algorithm>

#include "scene2d/actions/Action.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        assertLog(false, "addAction needs an action and a target");
        return;
    }
    target->everHadActions_ = true;
    // An entry whose actions were all removed during a walk is still found here. Adding to it then
    // revives it with its old pause state, because compact() merges pending before it looks for
    // empty entries.
    Entry* e = find(target);
    if (e) {
        bool twice = std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end() ||
                     std::find(e->pending.begin(), e->pending.end(), action) != e->pending.end();
        if (twice) {
            assertLog(false, "the same action was run twice: clone() it for a second target");
            return;
        }
    } else {
        e = new Entry;
        e->target = target;
        e->paused = paused;
        // Keeps the node, and so the map key, valid while the entry exists. compact() gives this
        // reference back through dropped_.
        target->retain();
        targets_[target] = e;
    }
    action->retain();
    if (blocked_ > 0) {
        if (e->pending.empty()) withPending_.push_back(e);
        e->pending.push_back(action);
    } else {
        e->actions.push_back(action);
        if (!e->listed) {
            e->listed = true;
            order_.push_back(e);
        }
    }
    // Runs after the action is stored and retained, so a lookup made from inside it already finds
    // the action. The entry is not used afterwards.
    action->startWithTarget(target);
}

// Stops the action in slot `index` of e->actions (or of e->pending when index is past the
// end) and schedules its release.
void ActionManager::detach(Entry* e, std::size_t index) {
    Action* a;
    if (index < e->actions.size()) {
        a = e->actions[index];
        e->actions[index] = nullptr;
    } else {
        // With 3 slots in actions and 2 in pending, index 4 gives p = 1, the second pending
        // action. update() does not walk pending, so erasing here shifts nothing under it.
        std::size_t p = index - e->actions.size();
        a = e->pending[p];
        e->pending.erase(e->pending.begin() + static_cast<std::ptrdiff_t>(p));
    }
    // The flag lists an entry once per compaction; compact() may delete it, and a second listing
    // would then point to freed memory.
    if (!e->touched) {
        e->touched = true;
        touched_.push_back(e);
    }
    // The manager's reference moves to stopped_ and is released by compact().
    stopped_.push_back(a);
    a->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Only the entry of the action's original target is searched.
    Entry* e = find(action->getOriginalTarget());
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            detach(e, i);
            if (blocked_ == 0) compact();
            return;
        }
    }
    for (std::size_t i = 0; i < e->pending.size(); ++i) {
        if (e->pending[i] == action) {
            detach(e, e->actions.size() + i);
            if (blocked_ == 0) compact();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size() + e->pending.size(); ++i) {
        Action* a = i < e->actions.size() ? e->actions[i] : e->pending[i - e->actions.size()];
        if (a && a->getTag() == tag) {
            detach(e, i);
            break;
        }
    }
    if (blocked_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Stop from a copy: an action's stop() may run code that touches this target again.
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i]) detach(e, i);
    while (!e->pending.empty()) detach(e, e->actions.size());
    if (blocked_ == 0) compact();
}

void ActionManager::removeAllActions() {
    // The nodes are copied first because compact() erases from targets_ as each target empties,
    // which would break an iteration over the map.
    std::vector<Node*> all;
    all.reserve(targets_.size());
    for (auto& kv : targets_) all.push_back(kv.second->target);
    for (Node* n : all) removeAllActionsFromTarget(n);
    if (blocked_ == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    for (Action* a : e->pending)
        if (a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    std::size_t n = e->pending.size();
    for (Action* a : e->actions)
        if (a) ++n;
    return n;
}

// update() reads the flag once per target, on reaching it. A target paused from its own action's
// step still has its remaining actions stepped in that walk.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    // A count rather than a flag, so a nested update() leaves compaction to the outermost one.
    ++blocked_;
    // Targets and actions added meanwhile wait in `pending`, so the sizes are fixed here.
    for (std::size_t i = 0, n = order_.size(); i < n; ++i) {
        Entry* e = order_[i];
        if (e->paused) continue;
        for (std::size_t j = 0, m = e->actions.size(); j < m; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();  // alive through its own step, even if the step removes it
            a->step(dt);
            // A step that removed its own action left null in the slot; without the comparison the
            // action would be detached and released twice.
            if (e->actions[j] == a && a->isDone()) detach(e, j);
            a->release();
        }
    }
    --blocked_;
    if (blocked_ == 0) compact();
}

void ActionManager::compact() {
    if (blocked_ > 0) return;
    for (Entry* e : withPending_) {
        e->actions.insert(e->actions.end(), e->pending.begin(), e->pending.end());
        e->pending.clear();
        if (!e->listed && !e->actions.empty()) {
            e->listed = true;
            order_.push_back(e);
        }
    }
    withPending_.clear();
    if (!touched_.empty()) {
        bool died = false;
        for (Entry* e : touched_) {
            e->touched = false;
            e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr),
                             e->actions.end());
            if (!e->actions.empty() || !e->pending.empty()) continue;
            dropped_.push_back(e->target);
            targets_.erase(e->target);
            // A listed entry is still pointed to by order_, so it is only marked by a null target.
            // An unlisted one can be deleted at once.
            if (e->listed) {
                e->target = nullptr;  // deleted below, once out of order_
                died = true;
            } else {
                delete e;
            }
        }
        touched_.clear();
        if (died) {
            // Stable, so the surviving targets keep their walk order.
            auto keep = std::stable_partition(order_.begin(), order_.end(),
                                              [](const Entry* e) { return e->target != nullptr; });
            for (auto it = keep; it != order_.end(); ++it) delete *it;
            order_.erase(keep, order_.end());
        }
    }
    // Releases last: they may delete actions and targets, whose destructors may call back.
    if (!stopped_.empty() || !dropped_.empty()) {
        // The lists are swapped out so that a compact() re-entered from a destructor cannot
        // release the same objects again.
        std::vector<Action*> actions;
        std::vector<Node*> nodes;
        actions.swap(stopped_);
        nodes.swap(dropped_);
        for (Action* a : actions) a->release();
        for (Node* n : nodes) n->release();
        actions.clear();
        nodes.clear();
        // Hands the emptied buffer back to reuse its capacity, unless a call-back has put new
        // items in the member meanwhile.
        if (stopped_.empty()) stopped_.swap(actions);
        if (dropped_.empty()) dropped_.swap(nodes);
    }
}

}  // namespace s2d
