/*
 * Hands out memory in power-of-two blocks from one free list per size class, and sends
 * over-aligned or oversized requests straight to the heap. Allocate writes a tag into the header
 * before each payload, and Free reads it back to choose between a list, the heap or doing nothing.
 * One mutex guards the lists and counters; Allocate and Free make their heap calls outside it.
 */
#include "engine/core/BlockPool.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Assert.h"

namespace engine {
namespace {

// The header's first word: the pool's tag with the block's class, or with kBig for a block
// straight from the heap (then its last 8 bytes hold the pointer the heap gave).
constexpr uint32_t kBig = 0xFFu;

uint32_t& TagOf(void* payload) {
  return *reinterpret_cast<uint32_t*>(static_cast<char*>(payload) - BlockPool::kHeader);
}

}  // namespace

// largestShift is clamped, so classes_ lies between 1 and kMaxClasses: a shift of 20 gives 20 - 6
// + 1 = 15 classes, 64 bytes to 1 MB.
BlockPool::BlockPool(uint32_t tag, std::size_t maxKeptBytes, int largestShift)
    : tag_(tag),
      maxKeptBytes_(maxKeptBytes),
      classes_(std::clamp(largestShift, kMinShift, kMaxShift) - kMinShift + 1) {
  SB_ASSERT((tag & 0xFFu) == 0, "a block pool's tag leaves its low byte for the class");
}

// Frees listed blocks only; a block still handed out is on no list and stays allocated.
BlockPool::~BlockPool() {
  for (FreeBlock*& list : free_) {
    while (list != nullptr) {
      FreeBlock* next = list->next;
      std::free(list);
      list = next;
    }
  }
}

void* BlockPool::Allocate(std::size_t size, std::size_t alignment) {
  if (alignment <= 16) {
    const std::size_t total = size + kHeader;
    // Finds the smallest class that holds payload and header: size 100 needs 116 bytes, so c stops
    // at 1, a 128-byte block.
    int c = 0;
    while (c < classes_ && (std::size_t{1} << (kMinShift + c)) < total) ++c;
    if (c < classes_) {
      const std::size_t bytes = std::size_t{1} << (kMinShift + c);
      char* base = nullptr;
      {
        std::lock_guard lock(mutex_);
        if (FreeBlock* b = free_[c]) {
          free_[c] = b->next;
          --freeOf_[c];
          keptBytes_ -= bytes;
          base = reinterpret_cast<char*>(b);
        } else {
          ++heapBlocks_;
        }
        ++inUse_;
        ++inUseOf_[c];
      }
      if (base == nullptr) base = static_cast<char*>(std::aligned_alloc(16, bytes));
      if (base == nullptr) {
        // The counts were raised before the heap was asked, so a failed request has to take them
        // back.
        std::lock_guard lock(mutex_);
        --inUse_;
        --inUseOf_[c];
        return nullptr;
      }
      void* payload = base + kHeader;
      TagOf(payload) = tag_ | static_cast<uint32_t>(c);
      return payload;
    }
  }
  // Too big for a class, or over-aligned: the header sits in the padding before the payload.
  const std::size_t align = std::max<std::size_t>(alignment, 16);
  // The lead is a whole number of alignments with room for the header: alignment 64 gives 64, so
  // the tag sits at raw + 48 and the raw pointer at raw + 56.
  const std::size_t lead = (kHeader + align - 1) / align * align;
  const std::size_t total = (lead + size + align - 1) / align * align;
  char* raw = static_cast<char*>(std::aligned_alloc(align, total));
  if (raw == nullptr) return nullptr;
  {
    std::lock_guard lock(mutex_);
    ++heapBlocks_;
  }
  char* payload = raw + lead;
  TagOf(payload) = tag_ | kBig;
  *reinterpret_cast<char**>(payload - sizeof(char*)) = raw;
  return payload;
}

void BlockPool::Free(void* p) {
  if (p == nullptr) return;
  const uint32_t tag = TagOf(p);
  if ((tag & ~0xFFu) != tag_) return;  // not ours: kept rather than corrupt a list
  const uint32_t c = tag & 0xFFu;
  if (c == kBig) {
    std::free(*reinterpret_cast<char**>(static_cast<char*>(p) - sizeof(char*)));
    return;
  }
  if (c >= static_cast<uint32_t>(classes_)) return;
  char* base = static_cast<char*>(p) - kHeader;
  const std::size_t bytes = std::size_t{1} << (kMinShift + static_cast<int>(c));
  {
    std::lock_guard lock(mutex_);
    --inUse_;
    --inUseOf_[c];
    if (keptBytes_ + bytes <= maxKeptBytes_) {
      // The link is written over the header, so the tag is lost while the block is listed and
      // Allocate must write it again.
      auto* b = reinterpret_cast<FreeBlock*>(base);
      b->next = free_[c];
      free_[c] = b;
      ++freeOf_[c];
      keptBytes_ += bytes;
      return;
    }
  }
  std::free(base);
}

// Works out every target first, then fills: with 5 blocks of class 2 in use and nothing else,
// class 2 is topped up to 5 free blocks and class 3 to 1. Here the heap is asked with the lock
// held.
void BlockPool::ReserveForGrowth() {
  std::lock_guard lock(mutex_);
  long wanted[kMaxClasses] = {};
  for (int c = 0; c < classes_; ++c) {
    if (inUseOf_[c] == 0) continue;
    wanted[c] = std::max(wanted[c], inUseOf_[c]);
    if (c + 1 < classes_) wanted[c + 1] = std::max(wanted[c + 1], 1L);
  }
  for (int c = 0; c < classes_; ++c) {
    const std::size_t bytes = std::size_t{1} << (kMinShift + c);
    while (freeOf_[c] < wanted[c] && keptBytes_ + bytes <= maxKeptBytes_) {
      auto* b = static_cast<FreeBlock*>(std::aligned_alloc(16, bytes));
      if (b == nullptr) return;
      ++heapBlocks_;
      b->next = free_[c];
      free_[c] = b;
      ++freeOf_[c];
      keptBytes_ += bytes;
    }
  }
}

long BlockPool::blocksInUse() const {
  std::lock_guard lock(mutex_);
  return inUse_;
}

std::size_t BlockPool::keptBytes() const {
  std::lock_guard lock(mutex_);
  return keptBytes_;
}

long BlockPool::heapBlocks() const {
  std::lock_guard lock(mutex_);
  return heapBlocks_;
}

}  // namespace engine
