#pragma once
// Intrusive reference counting and the autorelease pool.
//
// Ownership rules used throughout scene2d and the game:
//  - `new` gives a count of 1, owned by the caller.
//  - `create()` functions return an autoreleased object (or null): the pool drops that
//    reference at the end of the current frame unless someone retained it meanwhile.
//  - A parent node retains its children; containers (RefVector) retain their elements.
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace s2d {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: the battle retains and releases thousands of nodes per frame.
    void retain() { ++refCount_; }
    // Drops one reference; deletes the object when the count reaches zero.
    void release() {
        if (refCount_ > 1)
            --refCount_;
        else
            releaseLast();
    }
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    // The last reference (delete) or a release too many (reported, ignored).
    void releaseLast();

    unsigned refCount_ = 1;
};

// One pool, drained by the director once per logic step (main thread only).
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added since the last drain. Objects autoreleased during the
    // drain go into the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    bool draining_ = false;
};

// Strong pointer: retains on copy, releases on destruction. For members that keep a Ref.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit by design
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }
    bool operator!=(const T* p) const { return p_ != p; }

private:
    T* p_ = nullptr;
};

// The two-phase creation idiom: allocate, run init(args...); on success autorelease and
// return the object, on failure delete it and return null.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* p = new (std::nothrow) T();
    if (p && p->init(std::forward<Args>(args)...)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

}  // namespace s2d

// Declares `static T* create()` for a class whose set-up is `bool init()`.
#define S2D_CREATE_FUNC(T)                     \
    static T* create() {                       \
        return ::s2d::createAutoreleased<T>(); \
    }
