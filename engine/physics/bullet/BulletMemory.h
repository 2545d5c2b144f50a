// Bullet's memory: its own allocations (broadphase tree nodes, pair-cache and manifold arrays,
// shapes, collision objects, bodies) come from a BlockPool of power-of-two blocks up to 1 MB
// instead of the heap.
//
// The broadphase takes nodes out of its trees and puts new ones in every few steps as bodies
// move, planks are thrown and picked up as new bodies and triggers, and a world is built for
// every round, so the heap was asked for blocks all race long. Freed blocks are kept (up to
// kMaxKeptBytes in all) and handed out again.

#pragma once

#include <cstddef>

namespace engine::bullet {

inline constexpr std::size_t kMaxKeptBytes = 32u << 20;

// Points Bullet's allocator at the pools. Must run before Bullet allocates anything; the
// physics library calls it while the program starts. True once installed.
bool InstallPools();

// Sets free blocks aside for Bullet to grow into (BlockPool::ReserveForGrowth).
void ReserveForGrowth();

// For tests: how many pooled blocks are handed out now (all sizes together).
long PooledBlocksInUse();

}  // namespace engine::bullet
