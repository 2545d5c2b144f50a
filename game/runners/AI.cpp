#include "game/runners/AI.h"

#include <array>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DebugDraw.h"
#include "game/foundation/RandomExtensions.h"
#include "game/round/GlobalRandom.h"
#include "game/round/WinHandler.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"

namespace game {

namespace {

using Status = FollowingState::Status;

const engine::Vector3 kUp(0.0f, 1.0f, 0.0f);

// Regular refresh period, and the distance to a partial path's end that starts a search.
constexpr float kPathRefreshPeriod = 5.0f;
constexpr float kBlockedDistance = 3.0f;
// Blocked search: probes lie at (reach + kProbeMargin) x factor; the mesh point found for one
// must lie within kSampleRadius of it and farther than kMinProbeDistance from the runner.
constexpr float kProbeMargin = 5.0f;
constexpr std::array<float, 3> kProbeFactors = {0.5f, 1.0f, 3.0f};
constexpr float kSampleRadius = 10.0f;
// Path storage set aside when an AI is set up, so that its searches during the race (a path
// across a course has a few dozen corners at most) find room already there.
constexpr std::size_t kReservedPathPoints = 64;
constexpr float kMinProbeDistance = 5.0f;
// Arrival radii: a point across the water is reached closer than a point on the mesh.
constexpr float kCheatArrivalPartial = 1.0f;
constexpr float kArrival = 2.0f;
// Within this many degrees of the target the heading is held rather than re-aimed.
constexpr float kHoldAngle = 1.0f;
// A runner that gets no nearer to a point of its own choosing for this long gives it up. A
// runner is held while it covers less than kStallSpeedShare of the distance its speed asks for
// in the direction it faces (two runners pressing into each other side by side drift on
// together, but neither goes its way).
constexpr float kStallTimeout = 1.0f;
constexpr float kStallSpeedShare = 0.25f;
// A runner held this long looks for a wall ahead (rays at knee and chest height, from the
// body's axis and its sides, this long) and runs along it instead of into it.
constexpr float kSlideAfter = 0.2f;
constexpr std::array<float, 2> kWallProbeHeights = {0.4f, 1.1f};
constexpr std::array<float, 3> kWallProbeOffsets = {0.0f, -0.3f, 0.3f};  // across the body
constexpr float kWallProbeLength = 0.7f;
constexpr float kSlideFlipAfter = 0.6f;  // held this long while sliding: slide the other way
// Held this long, a runner takes the runners that hold it for walls too and steps round them
// (two runners meeting head-on, each bound for a point behind the other).
constexpr float kRunnerWallAfter = 0.5f;
// Getting this much nearer to a point of its own counts as progress towards it.
constexpr float kPointProgress = 0.25f;

float Random01() { return static_cast<float>(GlobalRandom().NextDouble()); }

}  // namespace

void FollowingState::SetPath(std::initializer_list<engine::Vector3> path, bool partial) {
  if (path.size() == 0) {
    status_ = Status::NotReady;
    return;
  }
  path_.assign(path.begin(), path.end());
  status_ = partial ? Status::Partial : Status::Ready;
}

void FollowingState::CopyPath(const std::vector<engine::Vector3>& path, bool partial) {
  if (path.empty()) {
    status_ = Status::NotReady;
    return;
  }
  path_.assign(path.begin(), path.end());
  status_ = partial ? Status::Partial : Status::Ready;
}

void FollowingState::GoNext() {
  if (path_.size() < 2) {
    status_ = Status::NotReady;
    return;
  }
  path_.erase(path_.begin());
}

void AI::Reflect(engine::Fields<AI>& f) {
  f.Inherit<CoreBehaviour>();
  f("character", &AI::character);
}

float AI::DistanceXZ(const engine::Vector3& origin, const engine::Vector3& target) {
  return glm::distance(engine::Vector3(origin.x, target.y, origin.z), target);
}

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
  followingState.Reserve(kReservedPathPoints);
  navPath_.Reserve(kReservedPathPoints);
  probePath_.Reserve(kReservedPathPoints);
  shortcut_.reserve(kReservedPathPoints);
  debugInfo_.probes.reserve(kProbeFactors.size() * 6);  // every factor in the six directions
  const engine::Vector3 position = transform().position();
  followingState.SetPath({position + transform().forward() * 20.0f, targetPosition}, false);
  if (const CoreDef* def = GetCoreDef()) {
    distanceToBeFarBehind_ = RandomExtensions::MinMax(
        GlobalRandom(), def->ai.minMaxBehindDistance.x, def->ai.minMaxBehindDistance.y);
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
  engine::NavMeshPath& path = navPath_;
  engine::NavMesh::CalculatePath(transform().position(), target, engine::NavMesh::AllAreas, path);
  if (path.status() == engine::NavMeshPathStatus::PathInvalid) {
    followingState.SetPath({}, false);
    return;
  }
  followingState.CopyPath(path.corners(), path.status() == engine::NavMeshPathStatus::PathPartial);
}

float AI::NextCheatCheckTime(float now) {
  const CoreDef* def = GetCoreDef();
  return now + (def != nullptr ? def->ai.minCheatCheckTime : 0.0f) + Random01();
}

void AI::FixedUpdate() {
  if (!IsActive || !character || !character->swerve) return;
  const float now = engine::Time::time();
  const engine::Vector3 position = transform().position();

  // Regular refresh: at most one AI a frame, however many physics steps the frame holds.
  if (!isCheating_ && !pathUpdatedThisFrame_ &&
      (updatePathTime_ < now || followingState.status() == Status::NotReady)) {
    computePath(targetPosition);
    updatePathTime_ = now + kPathRefreshPeriod;
    pathUpdatedThisFrame_ = true;
  }

  if (!isCheating_ && !isBlocked_ && now >= searchAfter_ &&
      followingState.status() == Status::Partial && !followingState.path().empty() &&
      DistanceXZ(position, followingState.path().back()) < kBlockedDistance) {
    BlockedSearch(position);
  }

  if (!isCheating_ && cheatTimeCheck_ < now) ShortcutCheck(position, now);

  UpdateStall(position);
  engine::Vector3 target = followingState.CurrentTarget();
  FollowPath(position, now, target);
  debugInfo_.currentTarget = target;
  Steer(position, target);
}

void AI::BlockedSearch(const engine::Vector3& position) {
  // Both flags stay set when nothing is found: the AI then runs out its partial path and
  // clears them on arrival.
  isCheating_ = true;
  isBlocked_ = true;
  cheatFrom_ = position;
  const float reach = character->bridgeCreator ? character->bridgeCreator->GetBridgeLength() : 0.0f;
  const engine::Vector3 forward = transform().forward();
  const std::array<engine::Vector3, 6> directions = {
      forward,
      targetPosition - position,
      engine::Quat::AngleAxis(-45.0f, kUp) * forward,
      engine::Quat::AngleAxis(45.0f, kUp) * forward,
      engine::Quat::AngleAxis(-90.0f, kUp) * forward,
      engine::Quat::AngleAxis(90.0f, kUp) * forward,
  };
  debugInfo_.probes.clear();
  debugInfo_.hasCorrectedPosition = false;
  engine::NavMeshPath& probePath = probePath_;
  for (float factor : kProbeFactors) {
    for (const engine::Vector3& d : directions) {
      if (glm::dot(d, d) <= 0.0f) continue;  // standing on the finish: no direction to it
      const engine::Vector3 candidate =
          position + glm::normalize(d) * (reach + kProbeMargin) * factor;
      debugInfo_.probes.push_back(candidate);
      engine::NavMeshHit hit;
      if (!engine::NavMesh::SamplePosition(candidate, kSampleRadius, engine::NavMesh::AllAreas,
                                           hit)) {
        continue;
      }
      const engine::Vector3 p = hit.position;
      debugInfo_.correctedPosition = p;
      debugInfo_.hasCorrectedPosition = true;
      if (DistanceXZ(p, position) <= kMinProbeDistance) continue;
      // A runner out on its own bridge meets the mesh where it is nearest, often the ground
      // just ahead; seen from there the bank behind it lies across a gap too. A point back
      // there would send it the way it came.
      if (Behind(position, p)) continue;
      engine::NavMesh::CalculatePath(position, p, engine::NavMesh::AllAreas, probePath);
      // Only a point the mesh cannot reach lies across a gap worth bridging.
      if (probePath.status() == engine::NavMeshPathStatus::PathPartial) {
        followingState.SetPath({p, targetPosition}, true);
        isCheating_ = true;
        watchingPoint_ = false;
        debugInfo_.pathColor = engine::Color(1.0f, 0.5f, 0.0f, 1.0f);
        return;
      }
    }
  }
}

bool AI::Behind(const engine::Vector3& position, const engine::Vector3& point) const {
  const engine::Vector2 toFinish(targetPosition.x - position.x, targetPosition.z - position.z);
  const engine::Vector2 toPoint(point.x - position.x, point.z - position.z);
  return glm::dot(toFinish, toPoint) < 0.0f;
}

void AI::ShortcutCheck(const engine::Vector3& position, float now) {
  const CoreDef* def = GetCoreDef();
  const float maxDistance = def != nullptr ? def->ai.maxCheatBridgeDistance : 0.0f;
  const float minGain = def != nullptr ? def->ai.minCheatDistanceGain : 0.0f;
  const float reach = character->bridgeCreator ? character->bridgeCreator->GetBridgeLength() : 0.0f;
  engine::Vector3 prev = position;
  float sum = 0.0f;
  // The path is read anew at every index: after a replacement the scan goes on over the new
  // path from the next index.
  for (size_t i = 1; i < followingState.path().size(); ++i) {
    const std::vector<engine::Vector3>& path = followingState.path();
    const engine::Vector3 c = path[i];
    sum += DistanceXZ(prev, c);
    const float d = DistanceXZ(position, c);
    if (d < maxDistance && d <= reach && sum - d > minGain) {
      isCheating_ = true;
      cheatFrom_ = position;
      watchingPoint_ = false;
      debugInfo_.pathColor = engine::Color(1.0f, 0.0f, 1.0f, 1.0f);
      if (i < path.size() - 1) {
        const bool partial = followingState.status() == Status::Partial;
        shortcut_.assign(path.begin() + static_cast<std::ptrdiff_t>(i), path.end());
        shortcut_.push_back(targetPosition);
        followingState.CopyPath(shortcut_, partial);
      } else {
        followingState.SetPath({c, targetPosition}, false);
      }
    }
    prev = c;
  }
  cheatTimeCheck_ = NextCheatCheckTime(now);
}

// Besides the arrival radius, a point inside one of the runner's turning circles counts as
// reached: the runner turns at a bounded rate at full speed, so it would circle such a point
// for ever (at 7 units/s and 240 degrees/s the circles are 1.7 units across, wider than the
// arrival radius of a point across the water).
bool AI::Reached(const engine::Vector3& position, const engine::Vector3& target, float radius) {
  if (DistanceXZ(position, target) <= radius) return true;
  const CoreDef* def = GetCoreDef();
  const float turnRate = def != nullptr ? def->GetPlayerDef().maxRotationSpeed : 0.0f;
  const float speed = character->swerve->CurrentSpeed();
  if (turnRate <= 0.0f || speed <= 0.0f || !character->swerve->CanRun) return false;
  const float turnRadius = speed / glm::radians(turnRate);
  const engine::Vector3 forward = transform().forward();
  const engine::Vector2 flat(forward.x, forward.z);
  if (glm::dot(flat, flat) < 1e-6f) return false;
  const engine::Vector2 f = glm::normalize(flat);
  const engine::Vector2 d(target.x - position.x, target.z - position.z);
  const float ahead = glm::dot(d, f);
  const float right = d.x * f.y - d.y * f.x;  // +x when facing +z
  const float side = std::abs(right) - turnRadius;
  return side * side + ahead * ahead < turnRadius * turnRadius;
}

// A point of the runner's own choosing (across the water, or a corner it cuts to) stands for
// the ground it lies on. A runner on the ground beyond it (past the line through the point
// square to the way it struck out) has got there, wherever along the bank it came ashore:
// turning back along the lip for the very point held it and the runners coming off the
// bridges behind it up.
bool AI::Crossed(const engine::Vector3& position, const engine::Vector3& target) const {
  if (!character->bridgeCreator || !character->bridgeCreator->OnGround()) return false;
  const engine::Vector2 out(target.x - cheatFrom_.x, target.z - cheatFrom_.z);
  const engine::Vector2 beyond(position.x - target.x, position.z - target.z);
  return glm::dot(out, out) > 1e-4f && glm::dot(beyond, out) >= 0.0f;
}

void AI::UpdateStall(const engine::Vector3& position) {
  const float dt = engine::Time::deltaTime();
  const float expected = character->swerve->CurrentSpeed() * dt;
  const engine::Vector3 forward = transform().forward();
  const engine::Vector3 moved = position - lastStepPosition_;
  const bool held = character->swerve->CanRun && expected > 0.0f &&
                    moved.x * forward.x + moved.z * forward.z < kStallSpeedShare * expected;
  stalledTime_ = held ? stalledTime_ + dt : 0.0f;
  lastStepPosition_ = position;
}

void AI::FollowPath(const engine::Vector3& position, float now, engine::Vector3& target) {
  if (!isCheating_) {
    // The point is dropped on arrival but still steered at during this step.
    if (Reached(position, followingState.CurrentTarget(), kArrival)) followingState.GoNext();
    return;
  }
  const float radius = followingState.status() == Status::Partial ? kCheatArrivalPartial : kArrival;
  // A point of its own that the runner gets no nearer to (held by a wall or by runners, or
  // running round and round in a pocket) is given up as if it had arrived, and the runner
  // takes a mesh path again. The clock starts when the point is chosen: time spent held before
  // does not count against a new point.
  const float distance = DistanceXZ(position, target);
  if (!watchingPoint_ || distance < pointBest_ - kPointProgress) {
    watchingPoint_ = true;
    pointBest_ = distance;
    pointProgressAt_ = now;
  }
  const bool reached = Reached(position, target, radius) || Crossed(position, target);
  if (!reached && now - pointProgressAt_ < kStallTimeout) return;
  // A point given up is not looked for again at once: two runners meeting head-on on a bridge,
  // each bound for a point of its own, would choose the same points again and push on for
  // ever. On the mesh path meanwhile, held runners take each other for walls and slide apart.
  if (!reached) searchAfter_ = now + kStallTimeout;
  stalledTime_ = 0.0f;
  watchingPoint_ = false;
  followingState.GoNext();
  isBlocked_ = false;
  isCheating_ = false;
  debugInfo_.pathColor = engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
  cheatTimeCheck_ = NextCheatCheckTime(now);
  if (followingState.status() == Status::Partial) {
    computePath(targetPosition);
    // Still short of the finish: look for a shortcut at the very next step.
    if (followingState.status() == Status::Partial) cheatTimeCheck_ = now;
    target = followingState.CurrentTarget();
  }
}

// Runners pressed against a wall stay there: the drive sets the horizontal velocity into it
// every step and friction then holds them, even off the course's plane over water. Turned
// along the wall they slide off it, round an obstacle the mesh path clips or down into the
// water. Other runners count as walls only once the runner has been held a while (a runner
// pinning another against the bank); the slide goes on while the same kind of obstacle stands
// in the way.
bool AI::SlideAlongWall(const engine::Vector3& position, engine::Vector3& flatDir) {
  if (!sliding_) {
    if (stalledTime_ < kSlideAfter) return false;
    const int runners = 1 << gameObject().layer();
    slideMask_ =
        engine::Physics::kDefaultRaycastLayers & (stalledTime_ >= kRunnerWallAfter ? ~0 : ~runners);
    slideSide_ = 0.0f;
  } else if (stalledTime_ >= kSlideAfter + kSlideFlipAfter) {
    // Held while running along the wall too (its end is blocked): the other way.
    slideSide_ = -slideSide_;
    stalledTime_ = kSlideAfter;
  }
  sliding_ = false;
  if (glm::dot(flatDir, flatDir) < 1e-6f) return false;
  const engine::Vector3 d = glm::normalize(flatDir);
  const engine::Vector3 side = glm::cross(kUp, d);
  std::array<engine::RaycastHit, 4> hits;
  const engine::RaycastHit* wall = nullptr;
  for (float height : kWallProbeHeights) {
    for (float offset : kWallProbeOffsets) {
      const engine::Ray ray(position + kUp * height + side * offset, d);
      const int n = engine::Physics::RaycastNonAlloc(ray, hits, kWallProbeLength, slideMask_,
                                                     engine::QueryTriggerInteraction::Ignore);
      for (int k = 0; k < n && wall == nullptr; ++k) {
        if (hits[k].rigidbody() != character->swerve->body.Get()) wall = &hits[k];  // not itself
      }
      if (wall != nullptr) break;
    }
    if (wall != nullptr) break;
  }
  if (wall == nullptr) return false;
  engine::Vector3 n(wall->normal.x, 0.0f, wall->normal.z);
  if (glm::dot(n, n) < 0.25f) return false;  // a slope underfoot, not a wall
  n = glm::normalize(n);
  const engine::Vector3 along = glm::cross(kUp, n);
  if (slideSide_ == 0.0f) {
    // The side the target lies to, or head-on the side the runner already leans to.
    const float towards = glm::dot(along, d);
    const float lean = std::abs(towards) >= 0.2f ? towards : glm::dot(along, transform().forward());
    slideSide_ = lean < 0.0f ? -1.0f : 1.0f;
  }
  flatDir = along * slideSide_;
  sliding_ = true;
  return true;
}

void AI::Steer(const engine::Vector3& position, const engine::Vector3& target) {
  const engine::Vector3 dir = target - position;
  engine::Vector3 flat(dir.x, 0.0f, dir.z);
  SlideAlongWall(position, flat);
  const engine::Vector3 forward = transform().forward();
  const engine::Vector3 flatForward(forward.x, 0.0f, forward.z);
  if (glm::dot(flat, flat) <= 1e-4f ||  // a target under the feet gives no heading
      std::abs(engine::Vec3::SignedAngle(flatForward, flat, kUp)) <= kHoldAngle) {
    character->swerve->Rotate(0.0f);
    return;
  }
  character->swerve->SetTargetRotation(engine::Quat::LookRotation(flat));
}

void AI::LateUpdate() {
  pathUpdatedThisFrame_ = false;
  if (engine::DebugDraw::enabled() && IsActive) DrawDebug();
}

void AI::DrawDebug() const {
  const engine::Vector3 lift(0.0f, 0.3f, 0.0f);
  engine::Vector3 from = transform().position() + lift;
  for (const engine::Vector3& p : followingState.path()) {
    engine::DebugDraw::Line(from, p + lift, debugInfo_.pathColor);
    from = p + lift;
  }
  engine::DebugDraw::Sphere(debugInfo_.currentTarget + lift, 0.3f, engine::Color::white);
  for (const engine::Vector3& p : debugInfo_.probes) {
    engine::DebugDraw::Sphere(p, 0.2f, engine::Color::yellow);
  }
  if (debugInfo_.hasCorrectedPosition) {
    engine::DebugDraw::Sphere(debugInfo_.correctedPosition, 0.4f, engine::Color::cyan);
  }
}

}  // namespace game
