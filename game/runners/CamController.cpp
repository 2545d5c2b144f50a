/*
 * Eases a rig towards a runner or a fixed transform, and its child camera along a fixed line to a
 * wanted distance. Setup snaps the rig to the runner and takes the line from the camera's local
 * position; LateUpdate then picks target and distance and smooths both. The two target setters
 * clear each other's reference, so one target is followed at a time. With neither set, the rig
 * goes on easing to the last target pose and the camera keeps its distance.
 */
#include "game/runners/CamController.h"

#include <fmt/core.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/CameraUtils.h"
#include "game/runners/Character.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/Player.h"

namespace game {

void CamController::Reflect(engine::Fields<CamController>& f) {
  f.Inherit<CoreBehaviour>();
  f("cam", &CamController::cam);
  f("anim", &CamController::anim);
  f("smoothTime", &CamController::smoothTime);
  f("rotationSpeed", &CamController::rotationSpeed);
  f("minY", &CamController::minY);
  f("camDistMin", &CamController::camDistMin);
  f("camDistMax", &CamController::camDistMax);
  f("camDistStep", &CamController::camDistStep);
  f("camPoleSizeAddDist", &CamController::camPoleSizeAddDist);
  f("otherTargetFrameWidth", &CamController::otherTargetFrameWidth);
}

void CamController::Setup(Player* followTarget) {
  playerTarget = followTarget;
  otherTarget.Reset();
  if (followTarget != nullptr) {
    transform().SetPositionAndRotation(followTarget->transform().position(),
                                       followTarget->transform().rotation());
    targetPos = followTarget->transform().position();
    targetRot = followTarget->transform().rotation();
  }
  if (cam) {
    const engine::Vector3 local = cam->transform().localPosition();
    // A camera sitting exactly on the rig has no direction, and normalising a zero vector would
    // give invalid numbers, so the earlier direction is kept.
    if (glm::dot(local, local) > 0.0f) initCamDir = glm::normalize(local);
    engine::Log::Infof("Init dist = {}", glm::length(local));
  }
  // Speed left from earlier smoothing would carry the rig away from the pose it has just been
  // snapped to.
  posVelocity = zoomVelocity = engine::Vector3(0.0f);
  if (anim) anim->SetTrigger("Reset");
}

void CamController::Go() {
  if (anim) anim->SetTrigger("Go");
}

void CamController::Win(bool finalMoment) {
  if (!anim) return;
  anim->SetBool("FinalMoment", finalMoment);
  anim->SetTrigger("Win");
}

void CamController::SetPlayerTarget(Player* newTarget) {
  playerTarget = newTarget;
  otherTarget.Reset();
}

void CamController::SetOtherTarget(engine::Transform* target) {
  playerTarget.Reset();
  otherTarget = target;
}

void CamController::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  bool hasTarget = false;
  float distance = camDistMin;
  auto follow = [&](const engine::Transform& t) {
    engine::Vector3 p = t.position();
    // A runner sinking below minY is followed sideways but no deeper: at height -2 with minY -0.35
    // the rig aims for -0.35.
    p.y = std::max(p.y, minY);
    targetPos = p;
    targetRot = t.rotation();
    hasTarget = true;
  };
  if (playerTarget) {
    follow(playerTarget->transform());
    int32_t n = 0;
    if (playerTarget->character && playerTarget->character->bridgeCreator &&
        playerTarget->character->bridgeCreator->inventory) {
      n = playerTarget->character->bridgeCreator->inventory->GetPlateformCount();
    }
    // Growth is rounded down to a step, a loss is taken as it is. With a step of 5, going from 0
    // to 7 planks stores 5, and 12 stores 10; falling from there to 9 stores 9. A step of 0 skips
    // the division.
    if (n > currentPfCount && camDistStep != 0.0f) {
      n = static_cast<int32_t>(camDistStep * std::floor(static_cast<float>(n) / camDistStep));
    }
    currentPfCount = n;
    // With the defaults, 20 planks give 10 + 0.2 x 20 = 14, and from 50 planks on the distance
    // stays at 20.
    distance = engine::Mathf::Clamp(camDistMin + camPoleSizeAddDist * static_cast<float>(n),
                                    camDistMin, camDistMax);
  } else if (otherTarget) {
    follow(*otherTarget);
    // The camera must look from behind along z, since the division below needs a z part clearly
    // away from zero.
    if (otherTargetFrameWidth > 0.0f && cam && initCamDir.z < -1e-3f) {
      // How far behind the spot (along z) the camera must be for the width, then the distance
      // along its viewing direction that puts it there.
      const float behind = targetPos.z - CameraUtils::GetCamZForFrustumWidthAtZ(
                                             *cam, targetPos.z, otherTargetFrameWidth);
      // If the camera has to be 12 units behind and the direction's z is -0.8, the distance is 12
      // / 0.8 = 15. The inner max keeps the range in order when camDistMax is set below
      // camDistMin.
      distance = engine::Mathf::Clamp(behind / -initCamDir.z, camDistMin,
                                      std::max(camDistMin, camDistMax));
    }
  }
  if (hasTarget && cam && dt > 0.0f) {
    engine::Transform& c = cam->transform();
    c.SetLocalPosition(engine::Vec3::SmoothDamp(c.localPosition(), initCamDir * distance,
                                                zoomVelocity, smoothTime, dt));
  }
  if (dt > 0.0f) {
    transform().SetPosition(
        engine::Vec3::SmoothDamp(transform().position(), targetPos, posVelocity, smoothTime, dt));
  }
  // The clamp stops the unclamped blend from overshooting: at speed 90 a frame of 1/60 s asks for
  // 1.5 and gets 1, the full turn. A linear blend shortens the quaternion, hence the normalising.
  transform().SetRotation(engine::Quat::Normalize(engine::Quat::LerpUnclamped(
      transform().rotation(), targetRot, engine::Mathf::Clamp01(dt * rotationSpeed))));
}

}  // namespace game
