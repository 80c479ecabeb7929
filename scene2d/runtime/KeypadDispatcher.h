#pragma once
// Delivers the keys. The back key presses the back item of the screen that has the focus
// (FocusNavigator), else it goes to every registered delegate; the menu key goes to every
// delegate. A direction key goes to the delegates inside the focused screen first (one may
// take it), else it moves the focus; the confirm key presses the focused item, else it goes
// to the delegates inside the focused screen. Delegates get keys in registration order;
// delegates added or removed during a dispatch take effect after it (a removed one gets
// nothing more). Delegates are not retained. Main thread only.
#include <cstddef>
#include <vector>

#include "scene2d/runtime/FocusNavigator.h"
#include "scene2d/runtime/Touch.h"

namespace s2d {

class KeypadDispatcher {
public:
    // A delegate already registered is ignored.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    std::size_t delegateCount() const;

    void keyBack();
    void keyMenu();
    void keyDirection(KeyDirection direction);
    void keyConfirm();

    FocusNavigator& focus() { return focus_; }
    const FocusNavigator& focus() const { return focus_; }

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed;
    };
    template <class F>
    void dispatch(F call);
    // Only to the delegates that are nodes inside `scope` (and those that are no nodes).
    template <class F>
    void dispatchInside(const Node* scope, F call);

    std::vector<Entry> delegates_;
    std::vector<KeypadDelegate*> pending_;
    int blocked_ = 0;
    bool dirty_ = false;
    FocusNavigator focus_;
};

}  // namespace s2d
