// The block pool behind the physics and navigation allocators: freed blocks come back for the
// next request of their class without the heap, the kept bytes stay under the cap, large and
// over-aligned requests are served by the heap, a reserve for growth serves a doubling without
// the heap, and a pointer of another pool is left alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/BlockPool.h"

namespace {

using engine::BlockPool;

bool Aligned(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(BlockPoolTest, FreedBlocksAreHandedOutAgainWithoutTheHeap) {
  BlockPool pool(0x7E570100u, 1u << 20, 12);
  // A round of a workload's sizes, freed, then asked for again in another order.
  const std::vector<std::size_t> sizes = {1, 48, 49, 100, 240, 1000, 4000, 4080};
  std::vector<void*> first;
  for (std::size_t s : sizes) {
    void* p = pool.Allocate(s);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Aligned(p, 16));
    std::memset(p, 0xAB, s);  // the whole size is usable
    first.push_back(p);
  }
  const long fromHeap = pool.heapBlocks();
  EXPECT_EQ(fromHeap, static_cast<long>(sizes.size()));
  EXPECT_EQ(pool.blocksInUse(), static_cast<long>(sizes.size()));
  for (void* p : first) pool.Free(p);
  EXPECT_EQ(pool.blocksInUse(), 0);
  EXPECT_GT(pool.keptBytes(), 0u);
  for (int repeat = 0; repeat < 3; ++repeat) {
    std::vector<void*> again;
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) again.push_back(pool.Allocate(*it));
    for (void* p : again) pool.Free(p);
  }
  EXPECT_EQ(pool.heapBlocks(), fromHeap) << "a warm pool asked the heap again";
}

TEST(BlockPoolTest, KeptBytesStayUnderTheCap) {
  const std::size_t cap = 8u << 10;
  BlockPool pool(0x7E570200u, cap, 12);
  std::vector<void*> blocks;
  for (int i = 0; i < 16; ++i) blocks.push_back(pool.Allocate(2000));  // 2 KB blocks
  for (void* p : blocks) pool.Free(p);
  EXPECT_EQ(pool.keptBytes(), cap) << "four blocks kept, the other twelve given back";
  EXPECT_EQ(pool.blocksInUse(), 0);
}

TEST(BlockPoolTest, AReserveForGrowthCoversADoublingWithoutTheHeap) {
  BlockPool pool(0x7E570600u, 1u << 20, 12);
  // A library's state: many small objects, a few mid-sized ones, one array of 1 KB.
  std::vector<void*> held;
  for (int i = 0; i < 40; ++i) held.push_back(pool.Allocate(100));  // 128-byte class
  for (int i = 0; i < 5; ++i) held.push_back(pool.Allocate(400));   // 512-byte class
  void* array = pool.Allocate(1000);                                 // 1 KB class
  pool.ReserveForGrowth();
  const long before = pool.heapBlocks();
  EXPECT_EQ(before, 46 + 40 + 5 + 1 + 1 + 1) << "as many again of each, one of the class above";
  EXPECT_EQ(pool.keptBytes(), 40u * 128 + 256 + 5 * 512 + 1024 + 2048);
  // It doubles: the objects again, and the array moved into twice its size.
  for (int i = 0; i < 40; ++i) held.push_back(pool.Allocate(100));
  for (int i = 0; i < 5; ++i) held.push_back(pool.Allocate(400));
  void* grown = pool.Allocate(2000);
  pool.Free(array);
  EXPECT_EQ(pool.heapBlocks(), before) << "growth inside the reserve asked the heap";
  pool.ReserveForGrowth();  // a second call tops up; it never piles up more
  for (void* p : held) pool.Free(p);
  pool.Free(grown);
  EXPECT_EQ(pool.blocksInUse(), 0);
}

TEST(BlockPoolTest, AReserveStaysUnderTheCap) {
  const std::size_t cap = 8u << 10;
  BlockPool pool(0x7E570700u, cap, 12);
  std::vector<void*> blocks;
  for (int i = 0; i < 16; ++i) blocks.push_back(pool.Allocate(2000));
  pool.ReserveForGrowth();
  EXPECT_EQ(pool.keptBytes(), cap);
  EXPECT_EQ(pool.heapBlocks(), 16 + 4);
  for (void* p : blocks) pool.Free(p);
  EXPECT_EQ(pool.keptBytes(), cap);
}

TEST(BlockPoolTest, LargeAndOverAlignedBlocksComeFromTheHeap) {
  BlockPool pool(0x7E570300u, 1u << 20, 10);  // classes up to 1 KB
  struct Case {
    std::size_t size, alignment;
  } cases[] = {{1009, 16}, {1u << 20, 16}, {100, 64}, {5000, 256}, {8, 4096}};
  for (const Case& c : cases) {
    void* p = pool.Allocate(c.size, c.alignment);
    ASSERT_NE(p, nullptr) << c.size;
    EXPECT_TRUE(Aligned(p, c.alignment)) << c.size << " aligned to " << c.alignment;
    std::memset(p, 0xCD, c.size);
    EXPECT_EQ(pool.blocksInUse(), 0) << "not a pooled block";
    pool.Free(p);
    EXPECT_EQ(pool.keptBytes(), 0u) << "a heap block went back to the heap";
  }
}

TEST(BlockPoolTest, ABlockOfAnotherPoolIsLeftAlone) {
  BlockPool a(0x7E570400u, 1u << 20, 12), b(0x7E570500u, 1u << 20, 12);
  void* mine = b.Allocate(100);
  a.Free(mine);
  EXPECT_EQ(a.keptBytes(), 0u);
  EXPECT_EQ(b.blocksInUse(), 1);
  void* other = a.Allocate(100);
  EXPECT_NE(other, mine) << "a foreign block went on the wrong free list";
  b.Free(mine);
  a.Free(other);
  EXPECT_EQ(b.blocksInUse(), 0);
  EXPECT_EQ(a.blocksInUse(), 0);
}

}  // namespace
