/*
 * Routes key events between the registered delegates and the focus navigator, which is tried first
 * for back and confirm but last for directions. Each delivery runs through one loop that raises
 * blocked_ while it walks the list. Additions made meanwhile wait in pending_ and removals only
 * flag their entry, so the list keeps its size and indices until the outermost loop ends and
 * applies both.
 */
#include "scene2d/runtime/KeypadDispatcher.h"

#include <algorithm>

#include "scene2d/nodes/Node.h"
#include "scene2d/runtime/Touch.h"

namespace s2d {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || isRegistered(delegate)) return;
    if (blocked_ > 0)
        pending_.push_back(delegate);
    else
        delegates_.push_back({delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    // A delegate added and removed within the same dispatch exists only in pending_, so dropping
    // it here means it gets no key.
    pending_.erase(std::remove(pending_.begin(), pending_.end(), delegate), pending_.end());
    for (Entry& e : delegates_)
        if (e.delegate == delegate) e.removed = true;
    dirty_ = true;
    if (blocked_ == 0) {
        delegates_.erase(std::remove_if(delegates_.begin(), delegates_.end(),
                                        [](const Entry& e) { return e.removed; }),
                         delegates_.end());
        dirty_ = false;
    }
}

void KeypadDispatcher::removeAllDelegates() {
    pending_.clear();
    for (Entry& e : delegates_) e.removed = true;
    if (blocked_ == 0) delegates_.clear();
    dirty_ = blocked_ > 0;
}

// Flagged entries count as gone, so a delegate removed and added again during one dispatch passes
// the duplicate check in addDelegate and rejoins at the end of the order.
bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    for (const Entry& e : delegates_)
        if (e.delegate == delegate && !e.removed) return true;
    return std::find(pending_.begin(), pending_.end(), delegate) != pending_.end();
}

std::size_t KeypadDispatcher::delegateCount() const {
    std::size_t n = pending_.size();
    for (const Entry& e : delegates_)
        if (!e.removed) ++n;
    return n;
}

template <class F>
void KeypadDispatcher::dispatch(F call) {
    ++blocked_;
    for (std::size_t i = 0, n = delegates_.size(); i < n; ++i)
        if (!delegates_[i].removed) call(delegates_[i].delegate);
    --blocked_;
    // A delegate may send another key from its call; only the outermost dispatch compacts the
    // list, because outer loops still index into it.
    if (blocked_ > 0) return;
    if (dirty_) {
        delegates_.erase(std::remove_if(delegates_.begin(), delegates_.end(),
                                        [](const Entry& e) { return e.removed; }),
                         delegates_.end());
        dirty_ = false;
    }
    for (KeypadDelegate* d : pending_) delegates_.push_back({d, false});
    pending_.clear();
}

template <class F>
void KeypadDispatcher::dispatchInside(const Node* scope, F call) {
    if (!scope) return;
    dispatch([scope, &call](KeypadDelegate* d) {
        // The cast yields null for a delegate that is no node; the parent walk is then skipped and
        // it is called whatever the scope.
        const auto* node = dynamic_cast<const Node*>(d);
        for (const Node* n = node; n; n = n->getParent())
            if (n == scope) return call(d);
        if (!node) call(d);
    });
}

void KeypadDispatcher::keyBack() {
    if (focus_.pressBack()) return;
    dispatch([](KeypadDelegate* d) { d->keyBackClicked(); });
}

void KeypadDispatcher::keyDirection(KeyDirection direction) {
    const Node* scope = focus_.scope();
    if (!scope) return;  // between two screens
    bool taken = false;
    dispatchInside(scope, [&taken, direction](KeypadDelegate* d) {
        // Once one delegate returns true, the loop still runs on but later ones are not asked.
        if (!taken) taken = d->keyDirectionClicked(direction);
    });
    if (taken)
        focus_.reveal();
    else
        focus_.move(direction);
}

void KeypadDispatcher::keyConfirm() {
    const Node* scope = focus_.scope();
    if (!scope) return;
    if (focus_.press()) return;
    dispatchInside(scope, [](KeypadDelegate* d) { d->keyConfirmClicked(); });
}

void KeypadDispatcher::keyMenu() {
    dispatch([](KeypadDelegate* d) { d->keyMenuClicked(); });
}

}  // namespace s2d
