#pragma once
// Delivers fingers to targeted handlers.
//
// Handlers are sorted by priority, lower numbers first; among equal priorities the one
// registered later comes first. A began event goes down the list until a handler claims it
// (onTouchBegan returns true); every claimant then gets that finger's moves and its end or
// cancel. A claimant that swallows stops the began event (and that finger's later events)
// from going further down the list. Handlers added or removed while an event is dispatched
// take effect after that event (a removed handler gets nothing more). Delegates are not
// retained: a delegate must remove itself before it dies. Main thread only.
#include <cstdint>
#include <vector>

#include "scene2d/core/Geometry.h"

namespace s2d {

class Touch;
class TouchDelegate;

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers `delegate`; a delegate already registered is asserted and ignored.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // Unregisters; the delegate's claims are dropped without a cancel. Unknown: ignored.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Moves a registered delegate to `priority` (it counts as registered now for ties).
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;
    std::size_t delegateCount() const;

    // Off: every event is dropped (the director turns it off during transitions).
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Finger events in design points (origin bottom-left). Called by the director's input
    // queue or directly by a host on the main thread.
    void touchBegan(int id, const Vec2& designPoint);
    void touchMoved(int id, const Vec2& designPoint);
    void touchEnded(int id, const Vec2& designPoint);
    void touchCancelled(int id, const Vec2& designPoint);

    // Fingers that went down since the process began (the focus hides at each).
    uint64_t touchesBegun() const { return touchesBegun_; }
    // Fingers currently down.
    std::size_t activeTouchCount() const { return touches_.size(); }
    // The id of the finger that went down first (-1 when none is down).
    int firstActiveTouchId() const { return touches_.empty() ? -1 : touches_.front().first; }

private:
    struct Handler {
        TouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        uint64_t sequence = 0;
        std::vector<int> claimed;  // finger ids this handler claimed
    };
    enum class Phase { Moved, Ended, Cancelled };
    Touch* touchFor(int id) const;
    void dispatchFollowUp(int id, const Vec2& p, Phase phase);
    void insertSorted(Handler* h);
    void flush();

    std::vector<Handler*> handlers_;               // sorted
    std::vector<Handler*> pending_;                // added during dispatch
    std::vector<std::pair<int, Touch*>> touches_;  // fingers down, retained
    uint64_t sequence_ = 0;
    int blocked_ = 0;
    bool dirty_ = false;
    bool dispatchEvents_ = true;
    uint64_t touchesBegun_ = 0;
};

}  // namespace s2d
