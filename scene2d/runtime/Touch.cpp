/*
 * Creates pool-managed touches that remember where they started, where they are and where they
 * were one move earlier.
 */
#include "scene2d/runtime/Touch.h"

namespace s2d {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new (std::nothrow) Touch();
    if (!t) return nullptr;
    t->id_ = id;
    t->location_ = t->previous_ = t->start_ = location;
    // The pool drops this reference later, so a caller that keeps the touch must retain it.
    t->autorelease();
    return t;
}

void Touch::moveTo(const Vec2& location) {
    // Saved before the overwrite, since getDelta subtracts previous_ from location_.
    previous_ = location_;
    location_ = location;
}

}  // namespace s2d
