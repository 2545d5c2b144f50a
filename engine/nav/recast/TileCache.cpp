#include "engine/nav/recast/TileCache.h"

namespace engine::detail {

TileCache& TileCache::Tiles() {
  // Never destroyed: meshes of static lifetime may still build while statics go.
  static TileCache* cache = new TileCache(kTileBytes);
  return *cache;
}

TileCache& TileCache::Polygons() {
  static TileCache* cache = new TileCache(kPolygonBytes);
  return *cache;
}

void TileCache::EnableAll(bool enabled) {
  for (TileCache* c : {&Tiles(), &Polygons()}) {
    std::lock_guard lock(c->mutex_);
    c->enabled_ = enabled;
  }
}

void TileCache::ClearAll() {
  Tiles().Clear();
  Polygons().Clear();
}

void TileCache::Keep(std::string_view key, std::span<const unsigned char> value) {
  std::lock_guard lock(mutex_);
  if (!enabled_ || index_.contains(key)) return;
  const std::size_t cost = key.size() + value.size() + kOverhead;
  if (cost > maxBytes_) return;
  while (bytes_ + cost > maxBytes_ && !order_.empty()) {
    bytes_ -= Cost(order_.back());
    index_.erase(order_.back().key);
    order_.pop_back();
  }
  order_.push_front(
      Entry{std::string(key), std::vector<unsigned char>(value.begin(), value.end())});
  index_.emplace(order_.front().key, order_.begin());
  bytes_ += cost;
}

void TileCache::Clear() {
  std::lock_guard lock(mutex_);
  index_.clear();
  order_.clear();
  bytes_ = 0;
  hits_ = misses_ = 0;
}

std::size_t TileCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t TileCache::size() const {
  std::lock_guard lock(mutex_);
  return order_.size();
}

long TileCache::hits() const {
  std::lock_guard lock(mutex_);
  return hits_;
}

long TileCache::misses() const {
  std::lock_guard lock(mutex_);
  return misses_;
}

}  // namespace engine::detail
