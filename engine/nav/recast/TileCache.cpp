/*
 * Entries sit in a hash index for lookup and in a doubly linked list, ordered by last use, for
 * eviction. A hit moves its entry to the newest end; keeping a value drops entries from the oldest
 * end until the new one fits, then copies key and value into one pool block. Index, list and byte
 * count describe the same entries and change together under the cache's mutex. Lookup, Unlink,
 * PushNewest and Drop take no lock themselves, so their callers must hold it.
 */
#include "engine/nav/recast/TileCache.h"

#include <cstring>
#include <new>

#include "engine/core/BlockPool.h"

namespace engine::detail {

BlockPool& TileCache::Pool() {
  // Never destroyed, as the caches are not. Up to 1 MB blocks (a key or tile is a few KB);
  // free blocks kept up to 8 MB, what the caches drop in a while of turnover.
  static BlockPool* pool = new BlockPool(0x7C0CA100u, 8u << 20, 20);
  return *pool;
}

template <class T>
T* TileCache::PoolAllocator<T>::allocate(std::size_t n) {
  void* p = Pool().Allocate(n * sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<T*>(p);
}

template <class T>
void TileCache::PoolAllocator<T>::deallocate(T* p, std::size_t) {
  Pool().Free(p);
}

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
    // Entries stay in place while a cache is off and can be found again once it is back on.
    std::lock_guard lock(c->mutex_);
    c->enabled_ = enabled;
  }
}

void TileCache::ClearAll() {
  Tiles().Clear();
  Polygons().Clear();
}

long TileCache::HeapBlocks() { return Pool().heapBlocks(); }
long TileCache::PoolBlocksInUse() { return Pool().blocksInUse(); }

TileCache::TileCache(std::size_t maxBytes) : maxBytes_(maxBytes), index_(std::make_unique<Index>()) {}

TileCache::~TileCache() { Clear(); }

TileCache::Entry* TileCache::Lookup(std::string_view key) {
  // A disabled cache takes the same path as an absent key, so it counts a miss.
  const auto it = enabled_ ? index_->find(key) : index_->end();
  if (it == index_->end()) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  Entry* e = it->second;
  Unlink(e);
  PushNewest(e);
  return e;
}

void TileCache::Unlink(Entry* e) {
  (e->newer != nullptr ? e->newer->older : newest_) = e->older;
  (e->older != nullptr ? e->older->newer : oldest_) = e->newer;
  e->newer = e->older = nullptr;
}

void TileCache::PushNewest(Entry* e) {
  e->older = newest_;
  e->newer = nullptr;
  (newest_ != nullptr ? newest_->newer : oldest_) = e;
  newest_ = e;
}

void TileCache::Drop(Entry* e) {
  // The index goes first because its key is a view into this entry's block; cost() also needs the
  // sizes before the block is freed.
  index_->erase(e->key());
  Unlink(e);
  bytes_ -= e->cost();
  e->~Entry();
  Pool().Free(e);
}

void TileCache::Keep(std::string_view key, std::span<const unsigned char> value) {
  std::lock_guard lock(mutex_);
  // A duplicate key leaves the first value and its place in the list unchanged.
  if (!enabled_ || index_->contains(key)) return;
  const std::size_t cost = sizeof(Entry) + key.size() + value.size() + kIndexCost;
  // Tested before evicting, or an entry that can never fit would empty the cache for nothing.
  if (cost > maxBytes_) return;
  while (bytes_ + cost > maxBytes_ && oldest_ != nullptr) Drop(oldest_);
  void* block = Pool().Allocate(sizeof(Entry) + key.size() + value.size(), alignof(Entry));
  if (block == nullptr) return;  // out of memory: the tile is simply not kept
  auto* e = new (block) Entry();
  e->keySize = key.size();
  e->valueSize = value.size();
  if (!key.empty()) std::memcpy(e->bytes(), key.data(), key.size());
  if (!value.empty()) std::memcpy(e->bytes() + key.size(), value.data(), value.size());
  // The index must view the entry's own copy of the key, since the caller's bytes may not outlive
  // this call.
  index_->emplace(e->key(), e);
  PushNewest(e);
  bytes_ += cost;
}

void TileCache::Clear() {
  std::lock_guard lock(mutex_);
  while (oldest_ != nullptr) Drop(oldest_);
  Index().swap(*index_);  // the buckets go back to the pool too
  hits_ = misses_ = 0;
}

std::size_t TileCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t TileCache::size() const {
  std::lock_guard lock(mutex_);
  return index_->size();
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
