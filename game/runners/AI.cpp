#include "game/runners/AI.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "game/foundation/RandomExtensions.h"
#include "game/round/GlobalRandom.h"
#include "game/round/WinHandler.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"

namespace game {

namespace {
float DistanceXZ(const engine::Vector3& origin, const engine::Vector3& target) {
  return glm::distance(engine::Vector3(origin.x, target.y, origin.z), target);
}
}  // namespace

void FollowingState::SetPath(std::vector<engine::Vector3> path, bool partial) {
  if (path.empty()) {
    status_ = Status::NotReady;
    return;
  }
  path_ = std::move(path);
  status_ = partial ? Status::Partial : Status::Ready;
}

void FollowingState::GoNext() {
  if (path_.size() < 2) {
    status_ = Status::NotReady;
    return;
  }
  path_.erase(path_.begin());
}

void AI::Reflect(engine::Fields<AI>& f) { f.Inherit<CoreBehaviour>()("character", &AI::character); }

void AI::Setup(const engine::Vector3& winPosition) {
  targetPosition = winPosition;
  if (character) {
    engine::Ref<AI> self(this);
    auto stop = [self] {
      if (self) self->StopRunning();
    };
    character->onDie.AddListener(stop);
    if (character->WinHandler) character->WinHandler->onReachEnd.AddListener(stop);
  }
  const engine::Vector3 position = transform().position();
  followingState.SetPath({position + transform().forward() * 20.0f, targetPosition}, false);
  if (const CoreDef* def = GetCoreDef()) {
    distanceToBeFarBehind = RandomExtensions::MinMax(GlobalRandom(), def->ai.minMaxBehindDistance.x,
                                                     def->ai.minMaxBehindDistance.y);
  }
}

void AI::StartRunning() {
  IsActive = true;
  if (!character) return;
  if (character->bridgeCreator) character->bridgeCreator->IsActive = true;
  if (character->swerve) {
    character->swerve->CanRun = true;
    character->swerve->Rotate(0.0f);
  }
}

void AI::StopRunning() {
  IsActive = false;
  if (character && character->bridgeCreator) character->bridgeCreator->IsActive = false;
}

void AI::computePath(const engine::Vector3& target) {
  engine::NavMeshPath path;
  engine::NavMesh::CalculatePath(transform().position(), target, engine::NavMesh::AllAreas, path);
  if (path.status() == engine::NavMeshPathStatus::PathInvalid) {
    followingState.SetPath({}, false);
    return;
  }
  followingState.SetPath(path.corners(), path.status() == engine::NavMeshPathStatus::PathPartial);
}

void AI::FixedUpdate() {
  if (!IsActive || !character || !character->swerve) return;
  const float now = engine::Time::time();
  const engine::Vector3 position = transform().position();
  if (!pathUpdatedThisFrame &&
      (updatePathTime < now || followingState.status() == FollowingState::Status::NotReady)) {
    computePath(targetPosition);
    updatePathTime = now + 5.0f;
    pathUpdatedThisFrame = true;
  }
  const engine::Vector3 target = followingState.CurrentTarget();
  if (DistanceXZ(position, target) <= 2.0f) followingState.GoNext();

  const engine::Vector3 dir = target - position;
  const engine::Vector3 flat(dir.x, 0.0f, dir.z);
  if (glm::dot(flat, flat) <= 0.0f) return;
  const float angle =
      engine::Vec3::SignedAngle(transform().forward(), dir, engine::Vector3(0, 1, 0));
  if (angle >= -1.0f && angle <= 1.0f) {
    character->swerve->Rotate(0.0f);
  } else {
    character->swerve->SetTargetRotation(engine::Quat::LookRotation(flat));
  }
}

}  // namespace game
