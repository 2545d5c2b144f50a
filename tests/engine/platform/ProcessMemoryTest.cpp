#include "engine/platform/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr uint64_t kMB = 1024 * 1024;

TEST(ProcessMemoryTest, FiguresFollowTouchedMemoryAndAddUp) {
  const MemoryFigures before = ProcessMemory::Current();
  ASSERT_GT(before.residentBytes, 0u);
  EXPECT_EQ(before.anonymousBytes + before.fileBytes, before.residentBytes);
  EXPECT_GT(before.fileBytes, 0u);  // the test program's own code at least

  std::vector<char> block(32 * kMB);
  std::memset(block.data(), 1, block.size());
  const MemoryFigures after = ProcessMemory::Current();
  EXPECT_GE(after.anonymousBytes, before.anonymousBytes + 30 * kMB);
  EXPECT_EQ(block[block.size() / 2], 1);
}

TEST(ProcessMemoryTest, ReleaseFreeHeapReturnsFreedPagesBelowTheHeapsTop) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizer's allocator (or a non-glibc one) keeps its own pages";
#else
  // Many small blocks (below the size the allocator maps on their own), then all freed but
  // the last: freeing alone cannot shrink the heap past the block still in use.
  std::vector<void*> blocks;
  for (int i = 0; i < 2048; ++i) {
    void* p = std::malloc(16 * 1024);
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 16 * 1024);
    blocks.push_back(p);
  }
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) std::free(blocks[i]);
  const uint64_t held = ProcessMemory::Current().anonymousBytes;
  ProcessMemory::ReleaseFreeHeap();
  const uint64_t released = ProcessMemory::Current().anonymousBytes;
  EXPECT_LE(released + 24 * kMB, held) << "held " << held / kMB << " MB, after " << released / kMB;
  std::free(blocks.back());
#endif
}

TEST(ProcessMemoryTest, DescribeRoundsToMegabytes) {
  EXPECT_EQ(ProcessMemory::Describe({.residentBytes = 150 * kMB + kMB / 3,
                                     .anonymousBytes = 70 * kMB,
                                     .fileBytes = 80 * kMB + kMB / 3}),
            "150 MB resident (70 MB anonymous, 80 MB mapped files)");
}

}  // namespace
}  // namespace engine
