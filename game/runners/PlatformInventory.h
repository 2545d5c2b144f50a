#pragma once
// PlatformInventory: the planks a runner carries on its back. This version keeps the count
// and the look-up references of the see-through test; the visible, swaying column of pooled
// planks grows on top of it.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class PlatformInventory : public engine::Behaviour {
 public:
  int32_t GetPlateformCount() const { return count; }
  void Add() { ++count; }
  void Remove() {
    if (count > 0) --count;
  }
  void Clear() { count = 0; }
  void SetColor(const engine::Color& c) { color = c; }
  // The player's runner and the camera, for the see-through test of an AI's column.
  void SetupTransparency(engine::Transform* humanPlayer, engine::Transform* cam) {
    human = humanPlayer;
    this->cam = cam;
  }

  engine::Color color;
  engine::Ref<engine::Transform> human;  // set on AI runners only
  engine::Ref<engine::Transform> cam;

  static void Reflect(engine::Fields<PlatformInventory>& f);

 private:
  int32_t count = 0;
};

}  // namespace game
