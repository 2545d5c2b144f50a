#pragma once
// SortingLayer: gives the mesh renderer on its object a sorting layer and order (for
// transparent effects that must draw over or under others whatever their distance). Applied
// at creation and by Apply after an edit.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace game {

class SortingLayer : public engine::Behaviour {
 public:
  std::string SortingLayerName = "Default";
  int32_t SortingOrder = 0;

  void Apply();
  void Awake() override { Apply(); }

  static void Reflect(engine::Fields<SortingLayer>& f);
};

}  // namespace game
