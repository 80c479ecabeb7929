#pragma once
// An array of Ref objects that retains its elements (the engine's "array").
// Safe to mutate while being walked by index: callers that iterate and may remove
// should walk a snapshot (copy()) or iterate backwards.
#include <algorithm>
#include <vector>

#include "scene2d/core/Ref.h"

namespace s2d {

template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& o) : items_(o.items_) {
        for (T* t : items_) t->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            RefVector tmp(o);
            items_.swap(tmp.items_);
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* t) {
        if (!t) return;
        t->retain();
        items_.push_back(t);
    }
    void insert(std::size_t index, T* t) {
        if (!t) return;
        t->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), t);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* t) {
        auto it = std::find(items_.begin(), items_.end(), t);
        if (it == items_.end()) return false;
        items_.erase(it);
        t->release();
        return true;
    }
    void erase(std::size_t index) {
        if (index >= items_.size()) return;
        T* t = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        t->release();
    }
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* t : old) t->release();
    }
    bool contains(const T* t) const { return std::find(items_.begin(), items_.end(), t) != items_.end(); }
    std::ptrdiff_t indexOf(const T* t) const {
        auto it = std::find(items_.begin(), items_.end(), t);
        return it == items_.end() ? -1 : it - items_.begin();
    }
    T* at(std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    T* operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<T*>& raw() const { return items_; }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

}  // namespace s2d
