#pragma once
// CamController: the round's camera rig. The rig follows the player's runner (smoothed); the
// camera, its child, slides along its initial viewing direction to pull back as the plank
// column grows. At the finish the rig follows a fixed spot instead.

#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class Player;

class CamController : public CoreBehaviour {
 public:
  engine::Ref<engine::Camera> cam;  // a child of the rig
  engine::Ref<engine::Animator>
      anim;  // camera moves: triggers "Reset", "Go", "Win", bool "FinalMoment"
  float smoothTime = 0.3f;
  float rotationSpeed = 90.0f;  // fraction per second of the rotation blend
  float minY = -0.35f;          // lowest height followed: the water's surface
  float camDistMin = 10.0f;
  float camDistMax = 20.0f;
  float camDistStep = 0.0f;  // plank-count steps of the distance; 0: every plank
  float camPoleSizeAddDist = 0.2f;

  // Following a fixed spot (the end of a round), the camera pulls back from camDistMin as far
  // as camDistMax so that its view is at least this wide at the spot: the finishing spots
  // beside the end zone stay in frame on a narrow portrait screen. 0: camDistMin as it is.
  float otherTargetFrameWidth = 0.0f;

  engine::Ref<Player> playerTarget;
  engine::Ref<engine::Transform> otherTarget;

  void Setup(Player* followTarget);
  void SetPlayerTarget(Player* newTarget);
  void SetOtherTarget(engine::Transform* target);
  void Go();
  void Win(bool finalMoment);

  void LateUpdate() override;

  static void Reflect(engine::Fields<CamController>& f);

 private:
  engine::Vector3 posVelocity{0.0f};
  engine::Vector3 zoomVelocity{0.0f};
  engine::Vector3 initCamDir{0.0f, 0.6f, -0.8f};
  engine::Vector3 targetPos{0.0f};
  engine::Quaternion targetRot{1.0f, 0.0f, 0.0f, 0.0f};
  int32_t currentPfCount = 0;
};

}  // namespace game
