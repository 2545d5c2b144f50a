#include "engine/physics/bullet/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::bullet {
namespace {

// Before each block, 16 bytes: a tag with its size class (or kBig), and for a big block the
// pointer the heap gave. The payload after it is 16-byte aligned.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kClassBytes[] = {64, 128, 256};  // header included
constexpr int kClasses = 3;
constexpr uint32_t kTag = 0x5BB10C00u;  // | class
constexpr uint32_t kBig = 0x5BB10CFFu;

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex mutex;
  FreeBlock* free[kClasses] = {};
  long inUse = 0;
};

// Never destroyed: Bullet objects of static lifetime may be freed after every other static.
Pools& Shared() {
  static Pools* pools = new Pools;
  return *pools;
}

void* Allocate(std::size_t size, int alignment) {
  Pools& pools = Shared();
  if (alignment <= 16) {
    for (int c = 0; c < kClasses; ++c) {
      if (size + kHeader > kClassBytes[c]) continue;
      char* base = nullptr;
      {
        std::lock_guard lock(pools.mutex);
        if (FreeBlock* b = pools.free[c]) {
          pools.free[c] = b->next;
          base = reinterpret_cast<char*>(b);
        }
        ++pools.inUse;
      }
      if (base == nullptr) base = static_cast<char*>(std::aligned_alloc(16, kClassBytes[c]));
      if (base == nullptr) {
        std::lock_guard lock(pools.mutex);
        --pools.inUse;
        return nullptr;
      }
      *reinterpret_cast<uint32_t*>(base) = kTag | static_cast<uint32_t>(c);
      return base + kHeader;
    }
  }
  // Big or over-aligned: the header sits in the padding before the aligned payload.
  const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
  const std::size_t total = (size + align + kHeader + align - 1) / align * align;
  char* raw = static_cast<char*>(std::aligned_alloc(align, total));
  if (raw == nullptr) return nullptr;
  char* payload = raw + (kHeader + align - 1) / align * align;
  *reinterpret_cast<uint32_t*>(payload - kHeader) = kBig;
  *reinterpret_cast<char**>(payload - sizeof(char*)) = raw;
  return payload;
}

void Free(void* memblock) {
  if (memblock == nullptr) return;
  char* payload = static_cast<char*>(memblock);
  char* header = payload - kHeader;
  const uint32_t tag = *reinterpret_cast<const uint32_t*>(header);
  if (tag == kBig) {
    std::free(*reinterpret_cast<char**>(payload - sizeof(char*)));
    return;
  }
  const uint32_t c = tag - kTag;
  if (c >= static_cast<uint32_t>(kClasses)) return;  // not ours: kept rather than corrupted
  Pools& pools = Shared();
  auto* b = reinterpret_cast<FreeBlock*>(header);
  std::lock_guard lock(pools.mutex);
  b->next = pools.free[c];
  pools.free[c] = b;
  --pools.inUse;
}

}  // namespace

bool InstallPools() {
  static const bool installed = [] {
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
  }();
  return installed;
}

long PooledBlocksInUse() {
  Pools& pools = Shared();
  std::lock_guard lock(pools.mutex);
  return pools.inUse;
}

}  // namespace engine::bullet
