#pragma once
// Runs actions on their target nodes. Each update() advances every running action of every
// unpaused target by exactly dt, targets in the order they got their first action, actions
// in the order they were added. A finished action is stopped and released.
//
// The manager retains each action and, while it has actions, the target. Actions added while
// update() runs start at once (startWithTarget) but are first stepped in the next update();
// actions removed meanwhile (also by a target that removes itself from its parent in an
// action's call-back) are stopped at once and never stepped again. Main thread only.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace s2d {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (retained). `paused` is used when the target has no actions
    // yet; otherwise the target keeps its current pause state.
    void addAction(Action* action, Node* target, bool paused);
    // Stops and releases; unknown actions are ignored.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // The first running action of `target` with `tag`, or null (not retained for the caller).
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // A paused target's actions stand still. Pausing a target with no actions does nothing.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One logic step: every running action advances by `dt` seconds.
    void update(float dt);

    // Targets with actions (tests, diagnostics).
    std::size_t targetCount() const { return targets_.size(); }

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions (compacted later)
        std::vector<Action*> pending;  // added during update(), stepped from the next one
        bool paused = false;
        bool listed = false;  // in order_ (false for a target that arrived during update)
    };
    Entry* find(const Node* target) const;
    void detach(Entry* e, std::size_t index);
    void compact();

    std::unordered_map<const Node*, Entry*> targets_;
    std::vector<Entry*> order_;        // walk order
    std::vector<Entry*> withPending_;  // entries that got actions during update()
    std::vector<Action*> stopped_;     // released after the walk
    std::vector<Node*> dropped_;       // targets to release after the walk
    int blocked_ = 0;
    bool dirty_ = false;
};

}  // namespace s2d
