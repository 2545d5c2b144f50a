#pragma once
// ObstacleOvercomer: lets a runner grip and climb a ledge it meets while coming down from a
// jump. Every physics step of a jump (bridge builder active, in the air, not rising) it casts
// rays straight down from the probe transforms `checkWalkableAreas`, in order; the first probe
// that finds solid ground on `groundLayers` decides: a top more than distanceYMinToOverCome
// and less than distanceYMaxToOverCome above the runner is gripped, anything else is left
// alone for this step. A probe that starts inside a solid finds no top, and a top is not
// gripped when the climb to it would take the body through something solid standing on or
// over the ledge, or end with the body inside it. While a climb runs (isOvercoming) the body is
// kinematic and moved along the climb, the bridge builder is off (no planks laid) and the
// runner cannot die in a death volume; at the end the runner runs on from the top.
//
//   auto& climb = runner.AddComponent<game::ObstacleOvercomer>();
//   climb.body = &body; climb.bridgeCreator = &bridge; climb.swerve = &swerve;
//   climb.checkWalkableAreas = {&probeAhead};   // e.g. 2 up and 0.7 ahead of the feet
//   climb.groundLayers = {"Ground"};            // read once, in Awake

#include <array>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Types.h"
#include "engine/physics/Physics.h"
#include "game/round/CoreBehaviour.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

class BridgeCreator;
class SwerveRotate;

class ObstacleOvercomer : public CoreBehaviour {
 public:
  engine::Ref<BridgeCreator> bridgeCreator;
  engine::Ref<SwerveRotate> swerve;
  engine::Ref<engine::Rigidbody> body;
  // Ray origins on the runner, in order of priority. A probe no higher than
  // distanceYMaxToOverCome above the feet can only grip tops below itself.
  std::vector<engine::Ref<engine::Transform>> checkWalkableAreas;
  float distanceYMaxToOverCome = 2.0f;   // a gripped top lies less than this above the runner
  float distanceYMinToOverCome = 0.75f;  // ... and more than this
  std::vector<std::string> groundLayers;
  engine::Ref<engine::Animator> anim;  // gets the trigger "Grip"
  // Height of the climb over its course: time 0..1 to the fraction 0..1 of the rise.
  engine::AnimationCurve movementOvercomeCurve =
      engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

  bool isOvercoming() const { return overcoming; }
  float overcomeStartTime() const { return startTime; }          // game clock
  float timeToOvercomeCurrent() const { return climbDuration; }  // seconds
  const engine::Vector3& overcomePositionStart() const { return climbFrom; }
  const engine::Vector3& targetOvercomePosition() const { return climbTo; }
  int groundsMask() const { return mask; }

  void Awake() override;
  void FixedUpdate() override;

  static void Reflect(engine::Fields<ObstacleOvercomer>& f);

 private:
  void Climb(float now);
  void TryGrip(float now);
  // Nothing solid stands in the climb's way from `from` to the top `to`, nor where it ends.
  bool ClimbIsClear(const engine::Vector3& from, const engine::Vector3& to) const;

  bool overcoming = false;
  float startTime = 0.0f;
  float climbDuration = 0.0f;
  engine::Vector3 climbFrom{0.0f};
  engine::Vector3 climbTo{0.0f};
  std::array<engine::RaycastHit, 5> results{};
  int mask = 0;
};

}  // namespace game
