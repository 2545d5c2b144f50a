#include "engine/nav/recast/RecastMemory.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include "engine/core/BlockPool.h"

namespace engine::recast {
namespace {

// Never destroyed: a navigation mesh of static lifetime may be freed after every other static.
BlockPool& Shared() {
  static BlockPool* pool = new BlockPool(0x5EC0A100u, kMaxKeptBytes, 24);  // up to 16 MB
  return *pool;
}

void* RecastAllocate(std::size_t size, rcAllocHint) { return Shared().Allocate(size); }
void* DetourAllocate(std::size_t size, dtAllocHint) { return Shared().Allocate(size); }
void Free(void* p) { Shared().Free(p); }

}  // namespace

bool InstallPools() {
  static const bool installed = [] {
    rcAllocSetCustom(&RecastAllocate, &Free);
    dtAllocSetCustom(&DetourAllocate, &Free);
    return true;
  }();
  return installed;
}

long PooledBlocksInUse() { return Shared().blocksInUse(); }

std::size_t KeptBytes() { return Shared().keptBytes(); }

}  // namespace engine::recast
