// Bullet's memory: its own allocations (broadphase tree nodes, pair-cache and manifold arrays,
// shapes, collision objects) come from free lists of three block sizes instead of the heap.
//
// The broadphase takes nodes out of its trees and puts new ones in every few steps as bodies
// move, and a world is built for every round, so the heap was asked for blocks all race long.
// Blocks of up to 256 bytes are kept when Bullet frees them and handed out again, never given
// back; larger ones come from the heap and go back to it.

#pragma once

namespace engine::bullet {

// Points Bullet's allocator at the pools. Must run before Bullet allocates anything; the
// physics library calls it while the program starts. True once installed.
bool InstallPools();

// For tests: how many pooled blocks are handed out now (all sizes together).
long PooledBlocksInUse();

}  // namespace engine::bullet
