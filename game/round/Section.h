#pragma once
// Section: the root component of a section template. The round controller clones a template
// and calls Setup once: the clone mirrors itself, puts the start zone at its effective start
// (at the world origin) and the end zone at its effective end, spawns its first planks,
// measures its length, builds its navigation mesh and scatters the random boosts.
//
// Templates are authored so that the run goes along local +z from `startPos` to `endPos`,
// both unrotated; mirrored or reversed, the run still goes along world +z from the origin.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"
#include "game/round/CoreBehaviour.h"

namespace engine {
class NavMeshSurface;
struct NavMeshTriangulation;
}  // namespace engine

namespace game {

class EndZone;
class SeededRandom;
class StartZone;
class WinMultiplierGenerator;

class Section : public CoreBehaviour {
 public:
  // Authored.
  int32_t difficulty = 0;  // matched against the levels' difficulty pools
  engine::Ref<engine::Transform> startPos;
  engine::Ref<engine::Transform> endPos;
  bool allowMirrorX = true;                   // may be mirrored sideways
  bool allowMirrorZ = true;                   // may be run in reverse
  engine::Vector2 minMaxAICount{9.0f, 9.0f};  // AI count range under "Variable_Ai_Count"
  engine::Ref<engine::Transform> builtPlatformsContainer;  // parent of the laid planks

  // Set by Setup.
  int32_t CurrentAiCount = 0;
  engine::Vector3 WinPosition{0.0f};  // the win zone: target of ranking distance and AIs
  float TotalDistance = 0.0f;         // straight start-to-end distance
  engine::Ref<game::StartZone> StartZone;
  engine::Ref<game::EndZone> EndZone;
  engine::Ref<WinMultiplierGenerator> FinalGenerator;  // only while "Final_Momentum" is on
  engine::Ref<engine::NavMeshSurface> navMesh;
  bool MirrorX = false;  // effective mirroring of this clone
  bool MirrorZ = false;

  // Once, on a fresh clone. False (with an error naming the section) when the definitions
  // lack a zone template or the end zone has no WinZone: the section can't be played.
  bool Setup(CoreDef& def, bool mirrorX, bool mirrorZ, int32_t aiCount);
  // Updates the navigation data in place from the current colliders (new bridges).
  void RebuildNavMesh();
  // Drops the navigation data. Nothing without a surface.
  void Clear();

  // The random-boost helpers, public for tests.
  static engine::Vector3 GetRandomPointOnNavMesh(SeededRandom& random,
                                                 const engine::NavMeshTriangulation& tris);
  engine::Vector3 MoveAway(SeededRandom& random, const engine::Vector3& refPos,
                           const RandomlyPlacedObject& bonus,
                           const std::vector<engine::Vector3>& placedObjectPos);
  bool IsNearOtherRandomObject(const engine::Vector3& pos,
                               const std::vector<engine::Vector3>& placedObjectPos);

  // The navigation layers every section collects.
  static constexpr const char* kNavLayers[] = {"Ground", "Bridge", "PathFindingPath"};

  static void Reflect(engine::Fields<Section>& f);

 private:
  void PlaceRandomObjects();
  // Fixed ground lies under a runner thrown `throwLength` down the course from `takeOff`, all
  // the way, and the throw comes down short of the finish line: a jump pad there carries
  // nobody over water nor over the run-out.
  bool ThrowStaysOnCourse(const engine::Vector3& takeOff, float throwLength) const;
};

}  // namespace game
