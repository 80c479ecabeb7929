#pragma once
// Blocks of one size carved out of large chunks, for objects made and dropped by the thousand
// (a battle's bullets, the scheduler's entries). Live blocks sit side by side in a few
// chunks instead of among everything else on the heap, so a walk over thousands of them
// touches fewer pages and cache lines; a freed block is the next one handed out. Chunks are
// kept until the slab goes. Where the platform allows, a chunk is asked to be backed by large
// pages. One thread only.
//
// Under AddressSanitizer every block is a plain allocation of its own, so that a use after
// free or an overflow into the neighbour is still caught.
#include <cstddef>
#include <vector>

namespace s2d {

class Slab {
public:
    // Bytes of one chunk (also its alignment where the platform allows).
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif

    // A block of kLine bytes or more is a whole number of cache lines and starts on one, so
    // that an object's first line is its header and a group of fields aligned to a line
    // within it spans no more lines than it must.
    static constexpr std::size_t kLine = 64;

    // Blocks of at least `blockSize` bytes, aligned for any object.
    explicit Slab(std::size_t blockSize, std::size_t chunkBytes = kChunkBytes);
    // Frees the chunks: every block must have been given back.
    ~Slab();
    Slab(const Slab&) = delete;
    Slab& operator=(const Slab&) = delete;

    // A block, or null when no memory is left.
    void* allocate() noexcept;
    // Gives back a block of this slab (null is ignored).
    void release(void* block) noexcept;

    // Bytes per block (the size asked for, rounded up to the alignment: 16 bytes, or kLine
    // from kLine bytes on).
    std::size_t blockSize() const {
        return blockSize_;
    }
    // Blocks handed out and not given back.
    std::size_t liveBlocks() const {
        return live_;
    }
    // Where every block starts: a multiple of this.
    std::size_t alignment() const;
    // Chunks held (0 when not pooled).
    std::size_t chunkCount() const {
        return chunks_.size();
    }
    // Whether `p` lies in one of the chunks (always false when not pooled).
    bool owns(const void* p) const;

private:
    bool grow() noexcept;

    std::size_t blockSize_;
    std::size_t chunkBytes_;
    std::vector<char*> chunks_;
    void* free_ = nullptr;   // freed blocks, each holding the next
    char* fresh_ = nullptr;  // the newest chunk's part never handed out
    char* freshEnd_ = nullptr;
    std::size_t live_ = 0;
};

}  // namespace s2d
