#pragma once
// SingleLayer: one physics layer chosen by authoring, as an index 1..31 (layer 0, "Default",
// cannot be chosen), with its query mask.
//
//   game::SingleLayer layer;
//   layer.Set(engine::LayerMask::NameToLayer("Bridge"));
//   engine::Physics::CheckSphere(p, 0.2f, layer.Mask());

#include <cstdint>

#include "engine/core/FieldsFwd.h"

namespace game {

struct SingleLayer {
  int32_t m_LayerIndex = 0;

  int32_t LayerIndex() const { return m_LayerIndex; }
  // Keeps the present index unless 0 < index < 32.
  void Set(int32_t index) {
    if (index > 0 && index < 32) m_LayerIndex = index;
  }
  int32_t Mask() const { return static_cast<int32_t>(1u << static_cast<uint32_t>(m_LayerIndex)); }

  static void Reflect(engine::Fields<SingleLayer>& f);
};

}  // namespace game
