#pragma once
// Delivers the back and menu keys to every registered delegate, in registration order.
// Delegates added or removed during a dispatch take effect after it (a removed one gets
// nothing more). Delegates are not retained. Main thread only.
#include <cstddef>
#include <vector>

namespace s2d {

class KeypadDelegate;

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

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed;
    };
    template <class F>
    void dispatch(F call);

    std::vector<Entry> delegates_;
    std::vector<KeypadDelegate*> pending_;
    int blocked_ = 0;
    bool dirty_ = false;
};

}  // namespace s2d
