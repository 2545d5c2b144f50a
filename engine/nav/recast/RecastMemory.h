// Recast's and Detour's memory: their allocations come from a BlockPool of power-of-two block
// sizes (64 bytes to 16 MB, header included) instead of the heap.
//
// A navigation update after planks are laid rebuilds a few tiles: heightfields, regions,
// contours and polygons are allocated and freed again within the build, and the new tile's
// data replaces the old one. With the blocks kept when they are freed and handed out again,
// a warm update asks the heap for nothing. Free blocks are kept up to kMaxKeptBytes in all;
// past that, and for larger blocks, the heap gets them back.

#pragma once

#include <cstddef>

namespace engine::recast {

inline constexpr std::size_t kMaxKeptBytes = 64u << 20;

// Points Recast's and Detour's allocators at the pools. Must run before either allocates
// anything; the navigation library calls it while the program starts. True once installed.
bool InstallPools();

// For tests: pooled blocks handed out now, and free bytes kept.
long PooledBlocksInUse();
std::size_t KeptBytes();

}  // namespace engine::recast
