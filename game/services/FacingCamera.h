#pragma once
// FacingCamera: a billboard; every frame its rotation is the main camera's.

#include "engine/core/Behaviour.h"

namespace game {

class FacingCamera : public engine::Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace game
