#pragma once
// An array of Ref objects that retains its elements (the engine's "array").
// Safe to mutate while being walked by index: callers that iterate and may remove
// should walk a snapshot (copy()) or iterate backwards.
//
// Erasing by object looks from where the previous erasure found its element: lists are
// mostly emptied in the order they were filled, so a frame's erasures look at each element
// about once. Between beginEraseBatch() and endEraseBatch() (the calls nest) an erased element
// leaves a gap and stays alive until the batch ends, which closes every gap in one pass and
// then releases the erased elements in the order they were erased: a battle erases hundreds of
// its thousands of bullets in one frame, and closing each gap at once moved the whole tail
// every time. Every other member closes the gaps first, so a batch shows only in the cost.
#include <algorithm>
#include <vector>

#include "scene2d/core/Log.h"
#include "scene2d/core/Ref.h"

namespace s2d {

template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& o) : items_((o.closeGaps(), o.items_)) {
        for (T* t : items_) t->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            RefVector tmp(o);
            closeGaps();
            items_.swap(tmp.items_);
            hint_ = 0;
        }
        return *this;
    }
    ~RefVector() {
        clear();
        for (T* t : erased_) t->release();
    }

    void pushBack(T* t) {
        if (!t) return;
        t->retain();
        items_.push_back(t);
    }
    void insert(std::size_t index, T* t) {
        if (!t) return;
        closeGaps();
        t->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())),
                      t);
    }
    // Removes the first occurrence at or after the previous erasure's place, else the first
    // one before it (the same element, as no list holds one twice); returns whether it was
    // there.
    bool eraseObject(T* t) {
        if (!t) return false;
        const std::size_t n = items_.size();
        const std::size_t from = std::min(hint_, n);
        std::size_t i = from;
        while (i < n && items_[i] != t) ++i;
        if (i == n) {
            i = 0;
            while (i < from && items_[i] != t) ++i;
            if (i == from) return false;
        }
#ifndef NDEBUG
        assertLog(i < from ||
                      std::find(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(from),
                                t) == items_.begin() + static_cast<std::ptrdiff_t>(from),
                  "RefVector: an element held twice; eraseObject took the later one");
#endif
        if (batches_ > 0) {
            items_[i] = nullptr;
            ++gaps_;
            erased_.push_back(t);  // released when the batch ends
            hint_ = i + 1;
            return true;
        }
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        hint_ = i;
        t->release();
        return true;
    }
    void erase(std::size_t index) {
        closeGaps();
        if (index >= items_.size()) return;
        T* t = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        t->release();
    }
    void clear() {
        closeGaps();
        std::vector<T*> old;
        old.swap(items_);
        for (T* t : old) t->release();
    }
    void beginEraseBatch() {
        ++batches_;
    }
    void endEraseBatch() {
        if (batches_ == 0 || --batches_ > 0) return;
        closeGaps();
        std::vector<T*> erased;
        erased.swap(erased_);
        for (T* t : erased) t->release();
    }
    bool contains(const T* t) const {
        closeGaps();
        return std::find(items_.begin(), items_.end(), t) != items_.end();
    }
    std::ptrdiff_t indexOf(const T* t) const {
        closeGaps();
        auto it = std::find(items_.begin(), items_.end(), t);
        return it == items_.end() ? -1 : it - items_.begin();
    }
    T* at(std::size_t i) const {
        closeGaps();
        return i < items_.size() ? items_[i] : nullptr;
    }
    T* operator[](std::size_t i) const {
        closeGaps();
        return items_[i];
    }
    std::size_t size() const {
        return items_.size() - gaps_;
    }
    bool empty() const {
        return size() == 0;
    }
    const std::vector<T*>& raw() const {
        closeGaps();
        return items_;
    }
    typename std::vector<T*>::const_iterator begin() const {
        closeGaps();
        return items_.begin();
    }
    typename std::vector<T*>::const_iterator end() const {
        closeGaps();
        return items_.end();
    }

private:
    // Const: readers call it; only the gaps go, the elements stay as they are.
    void closeGaps() const {
        if (gaps_ == 0) return;
        items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
        gaps_ = 0;
        hint_ = 0;
    }

    mutable std::vector<T*> items_;
    mutable std::size_t gaps_ = 0;
    mutable std::size_t hint_ = 0;
    int batches_ = 0;
    std::vector<T*> erased_;
};

}  // namespace s2d
