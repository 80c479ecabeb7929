/*
 * Hands out equal blocks, first from a list of freed ones, then from the unused end of the newest
 * chunk, and calls grow when both are empty. Released blocks go back on the list, and chunks are
 * freed only by the destructor. When kPooled is false, allocate and release go straight to
 * operator new and delete, and no chunk exists.
 */
#include "scene2d/core/Slab.h"

#include <cstdlib>
#include <new>

#include "scene2d/core/Log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace s2d {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

std::size_t blockBytes(std::size_t asked) {
    // A freed block stores the link to the next one in its own first bytes, so it must hold a
    // pointer.
    if (asked < sizeof(void*)) asked = sizeof(void*);
    // For example, 70 bytes become 128, two whole lines.
    return roundUp(asked, asked >= Slab::kLine ? Slab::kLine : kAlign);
}

}  // namespace

Slab::Slab(std::size_t blockSize, std::size_t chunkBytes)
    : blockSize_(blockBytes(blockSize)),
      chunkBytes_(roundUp(chunkBytes < blockSize_ ? blockSize_ : chunkBytes, Slab::kLine)) {}

Slab::~Slab() {
    if (live_ != 0) assertLog(false, "Slab: blocks still in use when the slab goes");
    for (char* chunk : chunks_) std::free(chunk);
}

bool Slab::grow() noexcept {
    try {
        // Room is reserved first, so the push_back below cannot throw once the chunk is allocated.
        chunks_.reserve(chunks_.size() + 1);
    } catch (...) {
        return false;
    }
    void* chunk = nullptr;
    // A chunk aligned to its size can be backed by large pages as a whole.
    const std::size_t align = (chunkBytes_ & (chunkBytes_ - 1)) == 0 ? chunkBytes_ : kLine;
    if (posix_memalign(&chunk, align, chunkBytes_) != 0) return false;
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
    madvise(chunk, chunkBytes_, MADV_HUGEPAGE);  // a hint: without it the chunk still works
#endif
    chunks_.push_back(static_cast<char*>(chunk));
    fresh_ = static_cast<char*>(chunk);
    // Whole blocks only: 192-byte blocks in a 2097152-byte chunk give 10922 blocks and leave 128
    // bytes unused.
    freshEnd_ = fresh_ + chunkBytes_ / blockSize_ * blockSize_;
    return true;
}

void* Slab::allocate() noexcept {
    if (!kPooled) {
        void* p = ::operator new(blockSize_, std::align_val_t(alignment()), std::nothrow);
        if (p) ++live_;
        return p;
    }
    void* p = free_;
    if (p) {
        free_ = *static_cast<void**>(p);
    } else {
        // Both pointers start null, so the first allocation also comes here and grows.
        if (fresh_ == freshEnd_ && !grow()) return nullptr;
        p = fresh_;
        fresh_ += blockSize_;
    }
    ++live_;
    return p;
}

void Slab::release(void* block) noexcept {
    if (!block) return;
    --live_;
    if (!kPooled) {
        ::operator delete(block, std::align_val_t(alignment()));
        return;
    }
    *static_cast<void**>(block) = free_;
    free_ = block;
}

std::size_t Slab::alignment() const {
    return blockSize_ >= kLine ? kLine : kAlign;
}

bool Slab::owns(const void* p) const {
    const char* c = static_cast<const char*>(p);
    for (const char* chunk : chunks_)
        if (c >= chunk && c < chunk + chunkBytes_) return true;
    return false;
}

}  // namespace s2d
