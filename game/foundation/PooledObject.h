#pragma once
// Marks a template as pooled, and each of its clones with the pool that owns it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class PooledObject : public engine::Behaviour {
 public:
  // The owning pool's id; -1 for the template itself or a clone whose pool was cleared.
  int32_t PoolId() const { return poolId_; }
  // The clone is handed out.
  bool Used() const { return used_; }

  // Handed out: Used(), then OnReset on the listeners of active objects in its hierarchy.
  void Use();
  // Taken back: not Used(), then OnRelease on every listener in its hierarchy, inactive too.
  void Release();
  void AddToPool(int32_t id) { poolId_ = id; }
  void RemoveFromPool() { poolId_ = -1; }

  void OnDestroy() override;

 private:
  friend class PooledSet;
  int32_t poolId_ = -1;
  bool used_ = true;
  int32_t setSlot_ = -1;  // position in its pool's set of handed-out clones
};

// The clones a pool has handed out: an unordered set with O(1) insert and erase that never
// allocates once its capacity is reached (each clone knows its own slot).
class PooledSet {
 public:
  void insert(PooledObject& p) {
    if (p.setSlot_ >= 0) return;
    p.setSlot_ = static_cast<int32_t>(items_.size());
    items_.emplace_back(&p);
  }
  void erase(PooledObject& p) {
    if (p.setSlot_ < 0 || static_cast<std::size_t>(p.setSlot_) >= items_.size() ||
        items_[static_cast<std::size_t>(p.setSlot_)].Get() != &p) {
      return;
    }
    const auto slot = static_cast<std::size_t>(p.setSlot_);
    if (slot + 1 != items_.size()) {
      items_[slot] = items_.back();
      if (PooledObject* moved = items_[slot].Get()) moved->setSlot_ = p.setSlot_;
    }
    items_.pop_back();
    p.setSlot_ = -1;
  }
  bool contains(const PooledObject& p) const {
    return p.setSlot_ >= 0 && static_cast<std::size_t>(p.setSlot_) < items_.size() &&
           items_[static_cast<std::size_t>(p.setSlot_)].Get() == &p;
  }
  std::size_t size() const { return items_.size(); }
  void reserve(std::size_t count) { items_.reserve(count); }
  void clear() {
    for (auto& r : items_) {
      if (PooledObject* p = r.Get()) p->setSlot_ = -1;
    }
    items_.clear();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<engine::Ref<PooledObject>> items_;
};

}  // namespace game
