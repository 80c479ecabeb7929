#include "scene2d/nodes/MenuItem.h"

namespace s2d {

MenuItem* MenuItem::create(Callback callback) {
    auto* m = new (std::nothrow) MenuItem();
    if (m && m->initWithCallback(std::move(callback))) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the call-back may remove the menu
    Callback cb = callback_;      // and may replace the call-back
    cb(this);
}

}  // namespace s2d
