#pragma once
// BlockPool: memory handed out in power-of-two blocks (64 bytes up to a largest class, header
// included) from free lists, for libraries that take an allocator of their own (physics and
// navigation). A block freed goes back on its list and is handed out again, so a library
// that allocates and frees the same sizes over and over (a broadphase re-inserting boxes, a
// navigation tile rebuilt) stops asking the heap once warm. Free blocks are kept up to a cap
// in all; past it, and for blocks larger than the largest class, the heap gets them back.
//
//   static BlockPool& pool = *new BlockPool(0x5BB10C00u, 32u << 20, 20);  // never destroyed
//   void* p = pool.Allocate(size, 16);
//   pool.Free(p);
//
// Each block carries a 16-byte header with the pool's tag: a pointer that is not one of the
// pool's own is left alone by Free rather than corrupt a list. Thread-safe (one mutex).

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace engine {

class BlockPool {
 public:
  static constexpr int kMinShift = 6;   // the smallest block: 64 bytes
  static constexpr int kMaxShift = 24;  // the largest class allowed: 16 MB
  static constexpr std::size_t kHeader = 16;

  // `tag` tells this pool's blocks from others' (its low byte must be 0); `largestShift`
  // (kMinShift..kMaxShift) is the largest class, 1 << largestShift bytes.
  BlockPool(uint32_t tag, std::size_t maxKeptBytes, int largestShift);
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // `size` bytes aligned to `alignment` (a power of two; at least 16 is given). nullptr when
  // the heap has none.
  void* Allocate(std::size_t size, std::size_t alignment = 16);
  void Free(void* p);

  // Sets blocks aside for growth, so that a library whose use doubles from here asks the heap
  // for nothing: each class gets free blocks up to as many as it has handed out, and the
  // class above each one in use at least one (for an array that doubles). Within the cap on
  // kept bytes, smallest classes first.
  void ReserveForGrowth();

  // Pooled blocks handed out now (blocks from the heap's own path not counted), free bytes
  // kept, and blocks the heap was asked for since the pool was made.
  long blocksInUse() const;
  std::size_t keptBytes() const;
  long heapBlocks() const;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr int kMaxClasses = kMaxShift - kMinShift + 1;

  const uint32_t tag_;
  const std::size_t maxKeptBytes_;
  const int classes_;
  mutable std::mutex mutex_;
  FreeBlock* free_[kMaxClasses] = {};
  std::size_t keptBytes_ = 0;
  long inUse_ = 0;
  long inUseOf_[kMaxClasses] = {};
  long freeOf_[kMaxClasses] = {};
  long heapBlocks_ = 0;
};

}  // namespace engine
