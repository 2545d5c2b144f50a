#pragma once
// TileCache: what navigation builds made before, kept for the process by the exact bytes of
// what they were made from, so that the same work is never done twice and a kept result is
// always the one a fresh build gives (a key is the whole input, not a digest of it).
//
// Two caches share the process's meshes:
//  - Tiles(): a tile's Detour data by every input of its build (settings, tile position, the
//    colliders near it). A course put together again from the same pieces, as the next round
//    on the same section is, gets its tiles back as they were.
//  - Polygons(): a tile's polygons, in voxels, by its voxel field after rasterisation (the
//    field's size and spans, and the settings of the steps after it). Everything from the
//    voxel field to the polygons works in voxels relative to the field's corner, so tiles
//    whose fields hold the same spans, wherever they lie (the inside of one long floor, the
//    same bank on another section), share the polygons and skip that work.
//
// Each is bounded in bytes (keys and values): the least recently used entries go first. An
// entry is one block of a pool of the caches' own, as are the index's nodes, so that a cache
// in use (a race's updates keeping tiles and dropping old ones) asks the heap for nothing once
// warm. Safe to use from several threads.
//
//   std::vector<unsigned char> value;
//   if (!TileCache::Tiles().Find(key, value)) { ...build...; TileCache::Tiles().Keep(key, bytes); }

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class BlockPool;
}

namespace engine::detail {

class TileCache {
 public:
  static constexpr std::size_t kTileBytes = 16u << 20;
  static constexpr std::size_t kPolygonBytes = 8u << 20;

  static TileCache& Tiles();
  static TileCache& Polygons();
  // For tests: both caches on or off (off: nothing is found or kept), and emptied.
  static void EnableAll(bool enabled);
  static void ClearAll();
  // For tests: blocks the caches' pool asked the heap for since the program started, and the
  // pool's blocks in use now.
  static long HeapBlocks();
  static long PoolBlocksInUse();

  explicit TileCache(std::size_t maxBytes);
  ~TileCache();
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  // Copies the value kept for `key` into `value` (which keeps its capacity) and marks it used;
  // false when there is none.
  bool Find(std::string_view key, std::vector<unsigned char>& value) {
    return Find(key, [&value](std::span<const unsigned char> kept) {
      value.assign(kept.begin(), kept.end());
      return true;
    });
  }
  // Hands the value kept for `key` to `use` (under the cache's lock: `use` copies what it
  // needs) and marks it used; false when there is none, or when `use` returns false.
  template <class Use>
  bool Find(std::string_view key, Use&& use) {
    std::lock_guard lock(mutex_);
    Entry* e = Lookup(key);
    if (e == nullptr) return false;
    return use(e->value());
  }
  // Keeps `value` for `key` (nothing when the key is there already, or the entry alone is
  // larger than the cache), dropping the least recently used entries to stay in bounds.
  void Keep(std::string_view key, std::span<const unsigned char> value);
  void Clear();

  std::size_t bytes() const;
  std::size_t size() const;
  long hits() const;
  long misses() const;

 private:
  // One block: this header, then the key's bytes, then the value's.
  struct Entry {
    Entry* newer = nullptr;
    Entry* older = nullptr;
    std::size_t keySize = 0, valueSize = 0;
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
    std::string_view key() { return {reinterpret_cast<const char*>(bytes()), keySize}; }
    std::span<const unsigned char> value() { return {bytes() + keySize, valueSize}; }
    std::size_t cost() const { return sizeof(Entry) + keySize + valueSize + kIndexCost; }
  };
  static constexpr std::size_t kIndexCost = 48;  // a node of the index, a bucket

  // Allocations of the index's nodes and buckets from the caches' pool.
  template <class T>
  struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: converting, as allocators are
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n);
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
      return true;
    }
  };
  using Index = std::unordered_map<std::string_view, Entry*, std::hash<std::string_view>,
                                   std::equal_to<std::string_view>,
                                   PoolAllocator<std::pair<const std::string_view, Entry*>>>;

  static BlockPool& Pool();
  Entry* Lookup(std::string_view key);  // counts a hit or a miss; the entry becomes the newest
  void Unlink(Entry* e);
  void PushNewest(Entry* e);
  void Drop(Entry* e);

  mutable std::mutex mutex_;
  const std::size_t maxBytes_;
  std::unique_ptr<Index> index_;  // keys are views of the entries' own bytes
  Entry* newest_ = nullptr;
  Entry* oldest_ = nullptr;
  std::size_t bytes_ = 0;
  long hits_ = 0, misses_ = 0;
  bool enabled_ = true;
};

}  // namespace engine::detail
