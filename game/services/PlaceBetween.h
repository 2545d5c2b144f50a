#pragma once
// PlaceBetween: Place() puts its object halfway between two others (both must be set).

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class PlaceBetween : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> obj1;
  engine::Ref<engine::Transform> obj2;

  void Place();

  static void Reflect(engine::Fields<PlaceBetween>& f);
};

}  // namespace game
