/*
 * Ends the life of counted objects: the last release deletes, and a drain gives back the pooled
 * references.
 */
#include "scene2d/core/Ref.h"

#include "scene2d/core/Log.h"

namespace s2d {

Ref::~Ref() = default;

void Ref::releaseLast() {
    assertLog(refCount_ > 0,
              "release() on an object whose count is already 0: a retain is missing");
    if (refCount_ == 0) return;
    // Zeroed first, so a stray release() from the destructor is reported instead of deleting
    // twice.
    refCount_ = 0;
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    if (draining_) return;
    draining_ = true;
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* r : batch) r->release();
    draining_ = false;
}

}  // namespace s2d
