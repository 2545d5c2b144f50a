#pragma once
// EndZone: the finish of a section. Its template holds the WinZone trigger; `endPos` gives the
// finishing spot of each rank (entry 0 for rank 1).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class EndZone : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> endPos;
  engine::Ref<engine::Transform> endCamPos;  // where the camera looks when the round ends here
  engine::Ref<engine::Transform> endTarget;  // authored; nothing reads it

  static void Reflect(engine::Fields<EndZone>& f);
};

}  // namespace game
