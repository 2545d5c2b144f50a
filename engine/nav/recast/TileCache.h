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
// Each is bounded in bytes (keys and values): the least recently used entries go first. Safe
// to use from several threads.
//
//   std::vector<unsigned char> value;
//   if (!TileCache::Tiles().Find(key, value)) { ...build...; TileCache::Tiles().Keep(key, bytes); }

#include <cstddef>
#include <list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

  explicit TileCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}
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
    const auto it = enabled_ ? index_.find(key) : index_.end();
    if (it == index_.end()) {
      ++misses_;
      return false;
    }
    ++hits_;
    order_.splice(order_.begin(), order_, it->second);
    const std::vector<unsigned char>& kept = it->second->value;
    return use(std::span<const unsigned char>(kept.data(), kept.size()));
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
  struct Entry {
    std::string key;
    std::vector<unsigned char> value;
  };
  static std::size_t Cost(const Entry& e) { return e.key.size() + e.value.size() + kOverhead; }
  static constexpr std::size_t kOverhead = 96;  // list node, map slot, two headers

  mutable std::mutex mutex_;
  const std::size_t maxBytes_;
  std::list<Entry> order_;  // most recently used first
  // Keys are views of the entries' own strings, which list nodes keep in place.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0;
  long hits_ = 0, misses_ = 0;
  bool enabled_ = true;
};

}  // namespace engine::detail
