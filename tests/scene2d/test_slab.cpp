// The slab: blocks of one size that never overlap, hold their whole size, are aligned, come
// back in the order they were freed (last freed, first handed out), and fill a chunk before a
// new one is taken; with the sanitizer each block is an allocation of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "scene2d/core/Slab.h"

using s2d::Slab;

namespace {

struct SizeCase {
    std::size_t asked, chunk;
};

TEST(Slab, BlocksAreAlignedDistinctAndHoldTheirWholeSize) {
    const SizeCase cases[] = {
        {1, 4096}, {24, 4096}, {72, 1 << 16}, {552, Slab::kChunkBytes}, {5000, 4096}};
    for (const SizeCase& c : cases) {
        Slab slab(c.asked, c.chunk);
        ASSERT_GE(slab.blockSize(), c.asked);
        ASSERT_EQ(slab.blockSize() % alignof(std::max_align_t), 0u);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 40; ++i) {
            auto* p = static_cast<unsigned char*>(slab.allocate());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
            std::memset(p, i, slab.blockSize());
            blocks.push_back(p);
        }
        EXPECT_EQ(slab.liveBlocks(), blocks.size());
        // No block was written over by another one's fill.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const unsigned char* p = blocks[i];
            EXPECT_TRUE(
                std::all_of(p, p + slab.blockSize(), [&](unsigned char b) { return b == i; }))
                << "block " << i << " of " << c.asked << "-byte blocks";
        }
        for (unsigned char* p : blocks) slab.release(p);
        EXPECT_EQ(slab.liveBlocks(), 0u);
    }
}

TEST(Slab, TheLastBlockFreedIsTheNextHandedOut) {
    if (!Slab::kPooled) GTEST_SKIP() << "every block is an allocation of its own here";
    Slab slab(64, 4096);
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i) blocks.push_back(slab.allocate());
    const std::size_t freed[] = {3, 7, 0};
    for (std::size_t i : freed) slab.release(blocks[i]);
    EXPECT_EQ(slab.allocate(), blocks[0]);
    EXPECT_EQ(slab.allocate(), blocks[7]);
    EXPECT_EQ(slab.allocate(), blocks[3]);
    // Then the chunk's untouched rest, right after the last block handed out first.
    void* next = slab.allocate();
    EXPECT_EQ(static_cast<char*>(next), static_cast<char*>(blocks[9]) + 64);
    EXPECT_EQ(slab.liveBlocks(), 11u);
    slab.release(nullptr);
    EXPECT_EQ(slab.liveBlocks(), 11u);
    blocks.push_back(next);
    for (void* p : blocks) slab.release(p);
}

TEST(Slab, FillsAChunkBeforeTakingAnotherAndKeepsItsChunks) {
    if (!Slab::kPooled) GTEST_SKIP() << "every block is an allocation of its own here";
    Slab slab(100, 4096);  // 112-byte blocks: 36 to a chunk
    const std::size_t perChunk = 4096 / slab.blockSize();
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 3 * perChunk; ++i) {
        blocks.push_back(slab.allocate());
        EXPECT_EQ(slab.chunkCount(), i / perChunk + 1) << "block " << i;
        EXPECT_TRUE(slab.owns(blocks.back()));
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    int outside = 0;
    EXPECT_FALSE(slab.owns(&outside));
    for (void* p : blocks) slab.release(p);
    // Made again, the blocks come from the chunks already held.
    std::vector<void*> again;
    for (std::size_t i = 0; i < 3 * perChunk; ++i) {
        again.push_back(slab.allocate());
        EXPECT_TRUE(slab.owns(again.back()));
    }
    EXPECT_EQ(slab.chunkCount(), 3u);
    for (void* p : again) slab.release(p);
}

TEST(Slab, WithTheSanitizerEveryBlockIsItsOwn) {
    if (Slab::kPooled) GTEST_SKIP() << "blocks come from chunks here";
    Slab slab(64);
    void* a = slab.allocate();
    EXPECT_FALSE(slab.owns(a));
    EXPECT_EQ(slab.chunkCount(), 0u);
    slab.release(a);
}

}  // namespace
