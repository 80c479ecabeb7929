/*
 * Routes each finger event to the registered handlers in priority order and remembers who claimed
 * which finger. touchBegan records the finger and offers it down the sorted list; touchMoved,
 * touchEnded and touchCancelled share dispatchFollowUp, which serves only claimants. While
 * blocked_ is above zero handlers_ must keep its size and order, so removals only set a flag and
 * additions wait in pending_. flush applies both once the outermost dispatch is over.
 */
#include "scene2d/runtime/TouchDispatcher.h"

#include <algorithm>

#include "scene2d/core/Log.h"
#include "scene2d/runtime/Touch.h"

namespace s2d {

namespace {
bool hasClaim(const std::vector<int>& claims, int id) {
    return std::find(claims.begin(), claims.end(), id) != claims.end();
}
void dropClaim(std::vector<int>& claims, int id) {
    // Erasing an id that is not in the list changes nothing, so callers need not check first.
    claims.erase(std::remove(claims.begin(), claims.end(), id), claims.end());
}
}  // namespace

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
    // Fingers still down hold the reference taken in touchBegan; it is given back here.
    for (auto& t : touches_) t.second->release();
}

void TouchDispatcher::insertSorted(Handler* h) {
    // Lower priority first; a newcomer goes before the handlers of its own priority.
    auto pos = std::lower_bound(handlers_.begin(), handlers_.end(), h->priority,
                                [](const Handler* e, int p) { return e->priority < p; });
    // With priorities 0, 5, 5, 10 a new 5 goes to index 1, the first entry not below 5, and so
    // ahead of both older fives.
    handlers_.insert(pos, h);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) {
        assertLog(false, "addTargetedDelegate(null)");
        return;
    }
    // Ignores handlers flagged as removed, so a delegate can be removed and added again within one
    // dispatch.
    if (isRegistered(delegate)) {
        assertLog(false, "a touch delegate was registered twice: remove it first");
        return;
    }
    auto* h = new Handler;
    h->delegate = delegate;
    h->priority = priority;
    h->swallows = swallowsTouches;
    h->sequence = ++sequence_;
    if (blocked_ > 0)
        pending_.push_back(h);
    else
        insertSorted(h);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    for (Handler* h : handlers_)
        if (h->delegate == delegate && !h->removed) {
            // Only flagged, because a dispatch loop may be holding this handler. The flush below
            // deletes it, at once when no dispatch is running.
            h->removed = true;
            dirty_ = true;
        }
    for (Handler* h : pending_)
        if (h->delegate == delegate && !h->removed) {
            h->removed = true;
            dirty_ = true;
        }
    flush();
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* h : handlers_) h->removed = true;
    for (Handler* h : pending_) h->removed = true;
    dirty_ = true;
    flush();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (Handler* h : handlers_) {
        if (h->delegate != delegate || h->removed) continue;
        bool swallows = h->swallows;
        // Copied before the removal, which deletes h right away when nothing is being dispatched.
        // Nothing may touch h after that, hence the return at the end of this pass.
        std::vector<int> claims = h->claimed;
        removeDelegate(delegate);
        addTargetedDelegate(delegate, priority, swallows);
        // During a dispatch the new handler is the last one in pending_; otherwise it is already
        // sorted into handlers_ and has to be searched for. It takes over the old claims, so a
        // finger already held goes on reaching the delegate.
        Handler* fresh = blocked_ > 0 ? pending_.back() : nullptr;
        if (!fresh)
            for (Handler* c : handlers_)
                if (c->delegate == delegate && !c->removed) fresh = c;
        if (fresh) fresh->claimed = std::move(claims);
        return;
    }
    // Waiting handlers are not sorted yet, so changing the number is enough: flush places them by
    // it.
    for (Handler* h : pending_)
        if (h->delegate == delegate && !h->removed) h->priority = priority;
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    for (const Handler* h : handlers_)
        if (h->delegate == delegate && !h->removed) return true;
    for (const Handler* h : pending_)
        if (h->delegate == delegate && !h->removed) return true;
    return false;
}

std::size_t TouchDispatcher::delegateCount() const {
    std::size_t n = 0;
    for (const Handler* h : handlers_)
        if (!h->removed) ++n;
    for (const Handler* h : pending_)
        if (!h->removed) ++n;
    return n;
}

void TouchDispatcher::flush() {
    // In a nested dispatch the outer loop still walks handlers_, so only the outermost call goes
    // on from here.
    if (blocked_ > 0) return;
    if (dirty_) {
        dirty_ = false;
        // A partition keeps the removed pointers intact behind keep, where they can be deleted,
        // and the stable form preserves the order among equal priorities.
        auto keep = std::stable_partition(handlers_.begin(), handlers_.end(),
                                          [](const Handler* h) { return !h->removed; });
        for (auto it = keep; it != handlers_.end(); ++it) delete *it;
        handlers_.erase(keep, handlers_.end());
    }
    if (!pending_.empty()) {
        std::vector<Handler*> added;
        added.swap(pending_);
        // Inserted in the order of registration, so of two with the same priority the later one
        // ends up first, just as if both had been added outside a dispatch.
        for (Handler* h : added) {
            if (h->removed)
                delete h;
            else
                insertSorted(h);
        }
    }
}

Touch* TouchDispatcher::touchFor(int id) const {
    for (const auto& t : touches_)
        if (t.first == id) return t.second;
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, const Vec2& designPoint) {
    ++touchesBegun_;
    if (touchFor(id)) {
        // The host lost an end: finish the old finger first.
        assertLog(false, "touch began twice for one finger without an end");
        touchCancelled(id, designPoint);
    }
    Touch* touch = Touch::create(id, designPoint);
    // touches_ owns this reference until the finger ends; without it the touch would die with the
    // autorelease pool.
    touch->retain();
    touches_.emplace_back(id, touch);
    for (Handler* h : handlers_) dropClaim(h->claimed, id);
    // The finger is recorded even when events are off. Nobody has claimed it then, so its later
    // moves reach no one, even if events are turned on before it ends.
    if (!dispatchEvents_) return;
    ++blocked_;
    // Handlers added meanwhile wait in pending_, so the size is fixed here.
    for (std::size_t i = 0, n = handlers_.size(); i < n; ++i) {
        Handler* h = handlers_[i];
        // A handler earlier in the list may have unregistered this one during the same event, and
        // its delegate may no longer exist.
        if (h->removed) continue;
        if (!h->delegate->onTouchBegan(touch)) continue;
        if (h->removed) {
            // Removed itself while claiming (a tap that closes an overlay): it gets nothing
            // more, but a swallowing handler still keeps the finger from those under it.
            if (h->swallows) break;
            continue;
        }
        // Claimed only after the callback has returned true. Without swallowing the loop goes on,
        // so several handlers can hold the same finger.
        h->claimed.push_back(id);
        if (h->swallows) break;
    }
    --blocked_;
    flush();
}

void TouchDispatcher::dispatchFollowUp(int id, const Vec2& p, Phase phase) {
    Touch* touch = touchFor(id);
    if (!touch) return;  // a finger we never saw go down
    // Moves the touch even when events are off, so the next delivered delta covers just the last
    // step.
    touch->moveTo(p);
    if (dispatchEvents_) {
        ++blocked_;
        for (std::size_t i = 0, n = handlers_.size(); i < n; ++i) {
            Handler* h = handlers_[i];
            if (h->removed || !hasClaim(h->claimed, id)) continue;
            // Dropped before the callback, so a nested event for the same finger cannot deliver a
            // second end to this handler.
            if (phase != Phase::Moved) dropClaim(h->claimed, id);
            switch (phase) {
                case Phase::Moved:
                    h->delegate->onTouchMoved(touch);
                    break;
                case Phase::Ended:
                    h->delegate->onTouchEnded(touch);
                    break;
                case Phase::Cancelled:
                    h->delegate->onTouchCancelled(touch);
                    break;
            }
            if (h->swallows) break;
        }
        --blocked_;
    }
    if (phase != Phase::Moved) {
        // Clears what the loop did not reach: claims below a swallowing handler, or all of them
        // when events are off.
        for (Handler* h : handlers_) dropClaim(h->claimed, id);
        for (auto it = touches_.begin(); it != touches_.end(); ++it) {
            if (it->first == id) {
                Touch* t = it->second;
                // Taken out of the list before the release, so touches_ never holds a pointer
                // whose reference is gone.
                touches_.erase(it);
                t->release();
                break;
            }
        }
    }
    flush();
}

void TouchDispatcher::touchMoved(int id, const Vec2& p) {
    dispatchFollowUp(id, p, Phase::Moved);
}
void TouchDispatcher::touchEnded(int id, const Vec2& p) {
    dispatchFollowUp(id, p, Phase::Ended);
}
void TouchDispatcher::touchCancelled(int id, const Vec2& p) {
    dispatchFollowUp(id, p, Phase::Cancelled);
}

}  // namespace s2d
