#pragma once
// The project-wide physics settings behind the Physics statics; read by every PhysicsWorld.
// Internal to engine/physics: game code uses Physics.h.

#include <cstdint>

#include "engine/math/Types.h"

namespace engine::detail {

struct PhysicsSettings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  uint32_t collides[32];       // bit j of collides[i]: layers i and j collide (kept symmetric)
  uint64_t matrixVersion = 0;  // moves on with every change of `collides`
  bool queriesHitTriggers = true;
  bool autoSyncTransforms = false;

  PhysicsSettings() {
    for (uint32_t& row : collides) row = ~0u;
  }
};

PhysicsSettings& Settings();

}  // namespace engine::detail
