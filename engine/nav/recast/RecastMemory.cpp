#include "engine/nav/recast/RecastMemory.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::recast {
namespace {

// Before each block, 16 bytes: a tag with its size class (or kBig). The payload after it is
// 16-byte aligned, as the heap's would be.
constexpr std::size_t kHeader = 16;
constexpr int kMinShift = 6;   // 64 bytes
constexpr int kMaxShift = 24;  // 16 MB
constexpr int kClasses = kMaxShift - kMinShift + 1;
constexpr uint32_t kTag = 0x5EC0A100u;  // | class
constexpr uint32_t kBig = 0x5EC0A1FFu;

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex mutex;
  FreeBlock* free[kClasses] = {};
  std::size_t keptBytes = 0;
  long inUse = 0;
};

// Never destroyed: a navigation mesh of static lifetime may be freed after every other static.
Pools& Shared() {
  static Pools* pools = new Pools;
  return *pools;
}

int ClassOf(std::size_t total) {
  int c = 0;
  while (c < kClasses && (std::size_t{1} << (kMinShift + c)) < total) ++c;
  return c;  // kClasses: too big for a class
}

void* Allocate(std::size_t size) {
  const std::size_t total = size + kHeader;
  const int c = ClassOf(total);
  if (c == kClasses) {
    auto* base = static_cast<char*>(std::aligned_alloc(16, (total + 15) / 16 * 16));
    if (base == nullptr) return nullptr;
    *reinterpret_cast<uint32_t*>(base) = kBig;
    return base + kHeader;
  }
  const std::size_t bytes = std::size_t{1} << (kMinShift + c);
  Pools& pools = Shared();
  char* base = nullptr;
  {
    std::lock_guard lock(pools.mutex);
    if (FreeBlock* b = pools.free[c]) {
      pools.free[c] = b->next;
      pools.keptBytes -= bytes;
      base = reinterpret_cast<char*>(b);
    }
    ++pools.inUse;
  }
  if (base == nullptr) base = static_cast<char*>(std::aligned_alloc(16, bytes));
  if (base == nullptr) {
    std::lock_guard lock(pools.mutex);
    --pools.inUse;
    return nullptr;
  }
  *reinterpret_cast<uint32_t*>(base) = kTag | static_cast<uint32_t>(c);
  return base + kHeader;
}

void Free(void* ptr) {
  if (ptr == nullptr) return;
  char* base = static_cast<char*>(ptr) - kHeader;
  const uint32_t tag = *reinterpret_cast<const uint32_t*>(base);
  if (tag == kBig) {
    std::free(base);
    return;
  }
  const uint32_t c = tag - kTag;
  if (c >= static_cast<uint32_t>(kClasses)) return;  // not ours: kept rather than corrupted
  const std::size_t bytes = std::size_t{1} << (kMinShift + static_cast<int>(c));
  Pools& pools = Shared();
  {
    std::lock_guard lock(pools.mutex);
    --pools.inUse;
    if (pools.keptBytes + bytes <= kMaxKeptBytes) {
      auto* b = reinterpret_cast<FreeBlock*>(base);
      b->next = pools.free[c];
      pools.free[c] = b;
      pools.keptBytes += bytes;
      return;
    }
  }
  std::free(base);
}

void* RecastAllocate(std::size_t size, rcAllocHint) { return Allocate(size); }
void* DetourAllocate(std::size_t size, dtAllocHint) { return Allocate(size); }

}  // namespace

bool InstallPools() {
  static const bool installed = [] {
    rcAllocSetCustom(&RecastAllocate, &Free);
    dtAllocSetCustom(&DetourAllocate, &Free);
    return true;
  }();
  return installed;
}

long PooledBlocksInUse() {
  Pools& pools = Shared();
  std::lock_guard lock(pools.mutex);
  return pools.inUse;
}

std::size_t KeptBytes() {
  Pools& pools = Shared();
  std::lock_guard lock(pools.mutex);
  return pools.keptBytes;
}

}  // namespace engine::recast
