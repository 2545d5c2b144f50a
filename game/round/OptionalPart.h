#pragma once
// Markers on parts of a section template that the round controller may hide: OptionalPart
// (scenery and shortcuts, by CoreDef's optional ratio) and OptionalObstacle (obstacles, by the
// level's obstacle ratio while "Obstacles" is on).

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace game {

class OptionalPart : public engine::Behaviour {
 public:
  static void Reflect(engine::Fields<OptionalPart>&) {}
};

class OptionalObstacle : public engine::Behaviour {
 public:
  static void Reflect(engine::Fields<OptionalObstacle>&) {}
};

}  // namespace game
