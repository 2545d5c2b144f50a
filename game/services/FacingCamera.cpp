/*
 * Turns its object to the main camera's rotation in LateUpdate, if there is one.
 */
#include "game/services/FacingCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void FacingCamera::LateUpdate() {
  if (engine::Camera* cam = engine::Camera::main()) {
    transform().SetRotation(cam->transform().rotation());
  }
}

}  // namespace game
