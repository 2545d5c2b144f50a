#pragma once
// AI: drives a computer runner towards the finish along a path on the section's navigation
// mesh. The mesh covers the ground and the bridges already laid, so the path usually stops at
// water (Partial). Near the end of such a path the AI is "blocked" and searches for a mesh
// point across the water within its planks' reach; from time to time it also checks whether a
// straight run to a later corner of its path saves enough distance (a shortcut). While it
// follows a point of its own choosing it is cheating: it runs straight over the water and the
// bridge builder lays planks under it.
//
// The runner turns at a bounded rate and friction holds it against what it runs into, so the
// AI also lets go of what it cannot reach: a point inside its turning circle counts as passed,
// a point of its own choosing is given up after a second without getting nearer to it, and a
// runner held against a wall, or for a while against other runners, runs along it.
//
// Everything runs in FixedUpdate while IsActive; the round controller calls Setup when it
// creates the runner, Prepare at the countdown and StartRunning at the race start, and sets
// the speed and plank-gain ratios every frame. Distances are world units, times game-clock
// seconds.

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "engine/nav/NavMeshPath.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class Character;

// The path an AI follows: the points still to visit, the current target first.
class FollowingState {
 public:
  enum class Status { NotReady = 0, Partial = 1, Ready = 2 };

  Status status() const { return status_; }
  const std::vector<engine::Vector3>& path() const { return path_; }
  // An empty path only marks the state NotReady (the old points stay). The points are copied
  // into the path's own storage, which is kept between paths.
  void SetPath(std::initializer_list<engine::Vector3> path, bool partial);
  // The same from corners kept by the caller (copied into the path's own storage).
  void CopyPath(const std::vector<engine::Vector3>& path, bool partial);
  engine::Vector3 CurrentTarget() const { return path_.empty() ? engine::Vector3(0.0f) : path_[0]; }
  // With fewer than two points left only marks the state NotReady.
  void GoNext();
  // Room for paths of up to this many points.
  void Reserve(std::size_t points) { path_.reserve(points); }

 private:
  Status status_ = Status::NotReady;
  std::vector<engine::Vector3> path_;
};

class AI : public CoreBehaviour {
 public:
  // What the last searches looked at, drawn with the debug lines (F3). No effect on play.
  struct DebugInfo {
    std::vector<engine::Vector3> probes;      // blocked-search candidates, in probing order
    engine::Vector3 correctedPosition{0.0f};  // mesh point found for the last probe
    bool hasCorrectedPosition = false;
    engine::Vector3 currentTarget{0.0f};
    engine::Color pathColor{0.0f, 1.0f, 0.0f, 1.0f};
  };

  engine::Ref<game::Character> character;
  bool IsActive = false;
  engine::Vector3 targetPosition{0.0f};  // the finish
  FollowingState followingState;

  float DistanceToBeFarBehind() const { return distanceToBeFarBehind_; }
  bool isBlocked() const { return isBlocked_; }
  bool isCheating() const { return isCheating_; }
  float updatePathTime() const { return updatePathTime_; }
  float cheatTimeCheck() const { return cheatTimeCheck_; }
  static bool pathUpdatedThisFrame() { return pathUpdatedThisFrame_; }
  const DebugInfo& debugInfo() const { return debugInfo_; }

  // Target, death and finish hooks, a first straight path 20 units ahead, the far-behind lead.
  void Setup(const engine::Vector3& winPosition);
  // The navigation path to the finish (at the countdown start).
  void Prepare() { computePath(targetPosition); }
  void StartRunning();
  void StopRunning();

  void FixedUpdate() override;
  // After every frame update: the next frame may refresh a path again. Also draws the debug
  // lines.
  void LateUpdate() override;

  static void Reflect(engine::Fields<AI>& f);

 private:
  void computePath(const engine::Vector3& target);
  static float DistanceXZ(const engine::Vector3& origin, const engine::Vector3& target);
  void BlockedSearch(const engine::Vector3& position);
  void ShortcutCheck(const engine::Vector3& position, float now);
  void FollowPath(const engine::Vector3& position, float now, engine::Vector3& target);
  void Steer(const engine::Vector3& position, const engine::Vector3& target);
  float NextCheatCheckTime(float now);
  bool Reached(const engine::Vector3& position, const engine::Vector3& target, float radius);
  bool Crossed(const engine::Vector3& position, const engine::Vector3& target) const;
  // The point lies farther from the finish than the runner, on the far side of the line
  // through the runner square to the way to the finish.
  bool Behind(const engine::Vector3& position, const engine::Vector3& point) const;
  void UpdateStall(const engine::Vector3& position);
  bool SlideAlongWall(const engine::Vector3& position, engine::Vector3& flatDir);
  void DrawDebug() const;

  static inline bool pathUpdatedThisFrame_ = false;  // shared: one regular refresh a frame
  float distanceToBeFarBehind_ = 0.0f;
  bool isBlocked_ = false;
  float updatePathTime_ = 0.0f;
  bool isCheating_ = false;
  float cheatTimeCheck_ = 0.0f;
  engine::Vector3 cheatFrom_{0.0f};  // where the runner stood when it chose its own point
  // Time spent running without getting anywhere (held by a wall or other runners), game-clock
  // seconds, and where the last physics step found the runner.
  float stalledTime_ = 0.0f;
  engine::Vector3 lastStepPosition_{0.0f};
  // Progress towards the point of its own being followed: the nearest the runner has come to
  // it and when it last came nearer (game clock); not yet watched right after a point is chosen.
  bool watchingPoint_ = false;
  float pointBest_ = 0.0f;
  float pointProgressAt_ = 0.0f;
  float searchAfter_ = 0.0f;  // game clock before which no blocked search starts
  bool sliding_ = false;      // running along a wall that stands between the runner and its target
  int slideMask_ = 0;         // layers taken for walls during this slide
  float slideSide_ = 0.0f;    // +1 or -1 along the wall (right of its normal), 0 before a slide
  DebugInfo debugInfo_;
  engine::NavMeshPath navPath_;  // the last query's, kept for its storage
  engine::NavMeshPath probePath_;  // a blocked search's probes, the same
  std::vector<engine::Vector3> shortcut_;  // a shortcut being put together, the same
};

}  // namespace game
