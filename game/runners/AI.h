#pragma once
// AI: drives a computer runner along a path on the section's navigation mesh towards the
// finish. This version follows the path (refreshed every 5 s, one AI per frame); striking
// out over water and shortcut searches build on it.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class Character;

// The path an AI follows: the points still to visit, the current target first.
class FollowingState {
 public:
  enum class Status { NotReady = 0, Partial = 1, Ready = 2 };

  Status status() const { return status_; }
  const std::vector<engine::Vector3>& path() const { return path_; }
  // An empty path only marks the state NotReady (the old points stay).
  void SetPath(std::vector<engine::Vector3> path, bool partial);
  engine::Vector3 CurrentTarget() const { return path_.empty() ? engine::Vector3(0.0f) : path_[0]; }
  void GoNext();

 private:
  Status status_ = Status::NotReady;
  std::vector<engine::Vector3> path_;
};

class AI : public CoreBehaviour {
 public:
  engine::Ref<game::Character> character;
  bool IsActive = false;
  engine::Vector3 targetPosition{0.0f};
  FollowingState followingState;

  float DistanceToBeFarBehind() const { return distanceToBeFarBehind; }

  void Setup(const engine::Vector3& winPosition);
  // Computes the path to the finish (at the countdown start).
  void Prepare() { computePath(targetPosition); }
  void StartRunning();
  void StopRunning();

  void FixedUpdate() override;
  void LateUpdate() override { pathUpdatedThisFrame = false; }

  static void Reflect(engine::Fields<AI>& f);

 private:
  void computePath(const engine::Vector3& target);

  static inline bool pathUpdatedThisFrame = false;  // at most one refresh per frame, all AIs
  float distanceToBeFarBehind = 0.0f;
  float updatePathTime = 0.0f;
};

}  // namespace game
