#include "game/round/Section.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/LayerMask.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AmbianceController.h"
#include "game/round/EndZone.h"
#include "game/round/GlobalRandom.h"
#include "game/round/StartZone.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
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
  // it off the course before the race began. Points that close to a slot are drawn again.
  constexpr float kStartSlotClearance = 2.0f;
  constexpr int kRedraws = 50;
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
  std::vector<engine::Vector3> placed;
  for (const RandomlyPlacedObject& bonus : def->randomBoosts) {
    for (int32_t i = 0; i < bonus.count; ++i) {
      engine::Vector3 drawn = GetRandomPointOnNavMesh(random, tris);
      for (int redraw = 0; redraw < kRedraws && onASlot(drawn); ++redraw) {
        drawn = GetRandomPointOnNavMesh(random, tris);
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
