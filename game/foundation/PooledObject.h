#pragma once
// Marks a template as pooled, and each of its clones with the pool that owns it.

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace game {

class PooledObject : public engine::Behaviour {
 public:
  // The owning pool's id; -1 for the template itself or a clone whose pool was cleared.
  int32_t PoolId() const { return poolId; }
  // The clone is handed out.
  bool Used() const { return used; }

  // Handed out: `used`, then OnReset on the listeners of active objects in its hierarchy.
  void Use();
  // Taken back: not `used`, then OnRelease on every listener in its hierarchy, inactive too.
  void Release();
  void AddToPool(int32_t id) { poolId = id; }
  void RemoveFromPool() { poolId = -1; }

  void OnDestroy() override;

 private:
  int32_t poolId = -1;
  bool used = true;
};

}  // namespace game
