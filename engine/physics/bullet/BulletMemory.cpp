#include "engine/physics/bullet/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/BlockPool.h"

namespace engine::bullet {
namespace {

// Never destroyed: Bullet objects of static lifetime may be freed after every other static.
BlockPool& Shared() {
  static BlockPool* pool = new BlockPool(0x5BB10C00u, kMaxKeptBytes, 20);  // up to 1 MB
  return *pool;
}

void* Allocate(std::size_t size, int alignment) {
  return Shared().Allocate(size, alignment > 0 ? static_cast<std::size_t>(alignment) : 16);
}
void Free(void* p) { Shared().Free(p); }

}  // namespace

bool InstallPools() {
  static const bool installed = [] {
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
  }();
  return installed;
}

void ReserveForGrowth() { Shared().ReserveForGrowth(); }

long PooledBlocksInUse() { return Shared().blocksInUse(); }

}  // namespace engine::bullet
