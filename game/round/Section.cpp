#include "game/round/Section.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AmbianceController.h"
#include "game/round/EndZone.h"
#include "game/round/GlobalRandom.h"
#include "game/round/StartZone.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/runners/Jumper.h"
#include "game/runners/PlatformSpawner.h"

namespace game {

void Section::Reflect(engine::Fields<Section>& f) {
  f.Inherit<CoreBehaviour>();
  f("difficulty", &Section::difficulty);
  f("startPos", &Section::startPos);
  f("endPos", &Section::endPos);
  f("allowMirrorX", &Section::allowMirrorX);
  f("allowMirrorZ", &Section::allowMirrorZ);
  f("minMaxAICount", &Section::minMaxAICount);
  f("builtPlatformsContainer", &Section::builtPlatformsContainer);
}

bool Section::Setup(CoreDef& def, bool mirrorX, bool mirrorZ, int32_t aiCount) {
  CurrentAiCount = aiCount;
  MirrorX = allowMirrorX && mirrorX;
  MirrorZ = allowMirrorZ && mirrorZ;
  // Mirrored textures on a course reversed along its length (AmbianceSpecialColor.allowFlip).
  if (auto ambiance = AmbianceController::Instance()) ambiance->Flip = MirrorZ;
  if (!startPos || !endPos) {
    engine::Log::Error("Section " + name() + " has no startPos or endPos", this);
    return false;
  }
  engine::Transform& start = MirrorZ ? *endPos : *startPos;
  engine::Transform& end = MirrorZ ? *startPos : *endPos;
  const float sx = MirrorX ? -1.0f : 1.0f;
  const float sz = MirrorZ ? -1.0f : 1.0f;

  transform().SetLocalScale(engine::Vector3(sx, 1.0f, sz));
  transform().SetPosition(-start.position());  // the effective start comes to the origin

  const bool finalMomentum = ABFeaturesController::IsActive(ABFeatures::FEAT_FINAL_MOMENTUM);
  const engine::Ref<game::EndZone>& endTemplate =
      finalMomentum ? def.finalMoment.endPrefab : def.endPrefab;
  if (!endTemplate || !def.startPrefab) {
    engine::Log::Error("CoreDef " + def.name() + " has no start or end zone template", this);
    return false;
  }
  game::EndZone& endZone = engine::Instantiate(*endTemplate, &transform());
  EndZone = &endZone;
  FinalGenerator =
      finalMomentum ? endZone.GetComponentInChildren<WinMultiplierGenerator>(true) : nullptr;
  endZone.transform().SetLocalScale(engine::Vector3(sx, 1.0f, sz));
  endZone.transform().SetPositionAndRotation(end.position(), end.rotation());

  auto* winZone = gameObject().GetComponentInChildren<WinZone>(true);
  if (winZone == nullptr) {
    engine::Log::Error(
        "The end zone " + endTemplate->name() + " of section " + name() + " has no WinZone", this);
    return false;
  }
  WinPosition = winZone->transform().position();

  game::StartZone& startZone = engine::Instantiate(*def.startPrefab, &transform());
  StartZone = &startZone;
  startZone.transform().SetLocalScale(engine::Vector3(1.0f, 1.0f, sz));
  startZone.transform().SetPositionAndRotation(start.position(), start.rotation());

  if (builtPlatformsContainer) {
    builtPlatformsContainer->SetLocalScale(engine::Vector3(sx, 1.0f, sz));
  }

  // Collected first: spawning adds objects below the section.
  std::vector<engine::Ref<PlatformSpawner>> spawners;
  gameObject().ForEachComponentInChildren<PlatformSpawner>(
      false, [&](PlatformSpawner& s) { spawners.emplace_back(&s); });
  for (auto& s : spawners) {
    if (s && s->isActiveAndEnabled()) s->Spawn(false);
  }

  TotalDistance = glm::distance(start.position(), end.position());

  auto& surface = gameObject().AddComponent<engine::NavMeshSurface>();
  surface.agentTypeID = engine::NavMesh::GetSettingsByIndex(0).agentTypeID;
  surface.layerMask = engine::LayerMask::GetMask({kNavLayers[0], kNavLayers[1], kNavLayers[2]});
  navMesh = &surface;
  surface.BuildNavMesh();

  PlaceRandomObjects();
  return true;
}

void Section::RebuildNavMesh() {
  if (navMesh) navMesh->UpdateNavMesh();
}

void Section::Clear() {
  if (!navMesh) return;
  navMesh->RemoveData();
  navMesh.Reset();
}

void Section::PlaceRandomObjects() {
  SeededRandom& random = GlobalRandom();  // the boosts do not follow the round's seed
  const engine::NavMeshTriangulation tris = engine::NavMesh::CalculateTriangulation();
  if (!ABFeaturesController::IsActive(ABFeatures::BOOSTS)) return;
  const CoreDef* def = GetCoreDef();
  if (def == nullptr || tris.indices.size() < 3) return;
  // Runners stand on their start slots through the countdown: a jump pad under one launched
  // it off the course before the race began. Points that close to a slot are drawn again, and
  // so are points in the run-up to water or to the finish (ThrowStaysOnCourse).
  constexpr float kStartSlotClearance = 2.0f;
  constexpr int kRedraws = 100;
  std::vector<engine::Vector3> slots;
  if (StartZone) {
    for (const auto& slot : StartZone->startPos) {
      if (slot) slots.push_back(slot->position());
    }
  }
  auto onASlot = [&](const engine::Vector3& p) {
    return std::any_of(slots.begin(), slots.end(), [&](const engine::Vector3& s) {
      return glm::distance(engine::Vector2(p.x, p.z), engine::Vector2(s.x, s.z)) <
             kStartSlotClearance;
    });
  };
  // Nor does a pad stand in the field's way off the line: the whole field runs over the first
  // throw's length at the go, picking up its first planks, and a pad there would launch
  // whoever starts in its lane over them.
  const float startSign = WinPosition.z >= 0.0f ? 1.0f : -1.0f;
  float startLine = 0.0f;  // the front row, down the course
  for (const engine::Vector3& s : slots) startLine = std::max(startLine, s.z * startSign);
  // The ground was just laid out and moved with the section: the ground probes must see it.
  engine::Physics::SyncTransforms();
  const float runSpeed = def->GetPlayerDef().forwardSpeed;
  const float gravity = -engine::Physics::gravity().y;
  std::vector<engine::Vector3> placed;
  for (const RandomlyPlacedObject& bonus : def->randomBoosts) {
    const Jumper* pad = bonus.prefab ? bonus.prefab->GetComponentInChildren<Jumper>(true) : nullptr;
    const float throwLength = pad != nullptr ? pad->ThrowLength(runSpeed, gravity) : 0.0f;
    auto fits = [&](const engine::Vector3& p) {
      return !onASlot(p) && p.z * startSign >= startLine + throwLength &&
             ThrowStaysOnCourse(p, throwLength);
    };
    for (int32_t i = 0; i < bonus.count; ++i) {
      engine::Vector3 drawn = GetRandomPointOnNavMesh(random, tris);
      bool fit = fits(drawn);
      for (int redraw = 0; redraw < kRedraws && !fit; ++redraw) {
        drawn = GetRandomPointOnNavMesh(random, tris);
        fit = fits(drawn);
      }
      if (!fit) {
        // Better no pad than one that throws runners over a gap or into it.
        engine::Log::Info("No clear place for random object " +
                              (bonus.prefab ? bonus.prefab->name() : std::string("(none)")) +
                              ": left out",
                          this);
        continue;
      }
      const engine::Vector3 pos = MoveAway(random, drawn, bonus, placed);
      if (bonus.prefab) {
        engine::GameObject& clone = engine::Instantiate(*bonus.prefab, &transform());
        clone.transform().SetPosition(pos);
      }
      placed.push_back(pos);
    }
  }
}

bool Section::ThrowStaysOnCourse(const engine::Vector3& takeOff, float throwLength) const {
  if (throwLength <= 0.0f) return true;
  // Runners take a pad heading down the course, give or take a swerve; each line of the fan
  // must have fixed ground under it from the pad to past where the throw comes down (the
  // runner's probe ahead reaches a little further), and all of it before the finish line. A
  // moving platform is no landing: it will have moved on.
  constexpr float kAngles[] = {0.0f, -10.0f, 10.0f};
  constexpr float kPastLanding = 1.5f;
  constexpr float kStep = 0.5f;
  const int groundMask = engine::LayerMask::GetMask({kNavLayers[0]});
  const engine::Vector3 down(0.0f, -1.0f, 0.0f);
  const engine::Vector3 up(0.0f, 1.0f, 0.0f);
  // The course runs from the origin along world +z, whichever way the template was laid.
  const float sign = WinPosition.z >= 0.0f ? 1.0f : -1.0f;
  const engine::Vector3 ahead(0.0f, 0.0f, sign);
  // A throw comes down short of the finish line: past it lies the run-out, whose tiles a throw
  // would skip at random.
  if ((takeOff.z + sign * (throwLength + kPastLanding) - WinPosition.z) * sign > 0.0f) {
    return false;
  }
  for (float angle : kAngles) {
    const engine::Vector3 dir = engine::Quat::AngleAxis(angle, up) * ahead;
    for (float d = 0.0f; d <= throwLength + kPastLanding; d += kStep) {
      const engine::Vector3 at = takeOff + dir * d + up;
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(at, down, hit, 2.0f, groundMask,
                                    engine::QueryTriggerInteraction::Ignore) ||
          hit.rigidbody() != nullptr) {
        return false;
      }
    }
  }
  return true;
}

engine::Vector3 Section::GetRandomPointOnNavMesh(SeededRandom& random,
                                                 const engine::NavMeshTriangulation& tris) {
  // Three consecutive index entries, not necessarily one triangle: the authored behaviour.
  const int32_t last = static_cast<int32_t>(tris.indices.size()) - 3;
  const int32_t i = random.Next(0, last + 1);
  const engine::Vector3& a = tris.vertices.at(static_cast<std::size_t>(tris.indices.at(i)));
  const engine::Vector3& b = tris.vertices.at(static_cast<std::size_t>(tris.indices.at(i + 1)));
  const engine::Vector3& c = tris.vertices.at(static_cast<std::size_t>(tris.indices.at(i + 2)));
  const engine::Vector3 p = glm::mix(a, b, static_cast<float>(random.NextDouble()));
  const engine::Vector3 q = glm::mix(p, c, static_cast<float>(random.NextDouble()));
  return engine::Vector3(q.x, 0.0f, q.z);
}

engine::Vector3 Section::MoveAway(SeededRandom& random, const engine::Vector3& refPos,
                                  const RandomlyPlacedObject& bonus,
                                  const std::vector<engine::Vector3>& placedObjectPos) {
  if (bonus.maxDistFromGround <= 0.0f && !IsNearOtherRandomObject(refPos, placedObjectPos)) {
    return refPos;
  }
  constexpr int kAttempts = 500;
  constexpr float kTwoPi = 6.2831855f;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const float radius =
        static_cast<float>(random.NextDouble()) * std::max(10.0f, bonus.maxDistFromGround);
    const float angle = static_cast<float>(random.NextDouble()) * kTwoPi;
    const engine::Vector3 candidate =
        refPos + engine::Vector3(std::cos(angle), 0.0f, std::sin(angle)) * radius;
    engine::NavMeshHit hit;
    float groundDistance = std::numeric_limits<float>::max();
    if (engine::NavMesh::SamplePosition(candidate, bonus.maxDistFromGround + 1.0f, 1, hit)) {
      if (hit.position.y > 1.0f) continue;
      groundDistance = glm::distance(hit.position, candidate);
    }
    if (bonus.minDistFromGround < groundDistance && groundDistance < bonus.maxDistFromGround &&
        !IsNearOtherRandomObject(candidate, placedObjectPos)) {
      return candidate;
    }
  }
  engine::Log::Info("Failed to move away random object");
  return refPos;
}

bool Section::IsNearOtherRandomObject(const engine::Vector3& pos,
                                      const std::vector<engine::Vector3>& placedObjectPos) {
  const CoreDef* def = GetCoreDef();
  const float minDist = def != nullptr ? def->randomBoostMinDists : 0.0f;
  for (const engine::Vector3& other : placedObjectPos) {
    const engine::Vector3 d = other - pos;
    if (glm::dot(d, d) < minDist * minDist) return true;
  }
  return false;
}

}  // namespace game
