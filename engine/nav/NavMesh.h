#pragma once
// NavMesh: queries on the navigation meshes of the active scene (built by NavMeshSurface) and
// the agent build settings.
//
//   engine::NavMeshPath path;
//   engine::NavMesh::CalculatePath(runner, finish, engine::NavMesh::AllAreas, path);
//   if (path.status() == engine::NavMeshPathStatus::PathPartial) ...   // stops at the water
//   engine::NavMeshHit hit;
//   if (engine::NavMesh::SamplePosition(probe, 10.0f, engine::NavMesh::AllAreas, hit)) ...
//
// Areas: 0 is walkable; an area mask selects areas by bit (mask 1 is "walkable only",
// AllAreas is every bit). With several surfaces built, a path runs on the one nearest its
// start; SamplePosition and CalculateTriangulation look at all of them. Queries with no mesh
// built (or after RemoveData) find nothing: CalculatePath gives PathInvalid.

#include <vector>

#include "engine/math/Types.h"

namespace engine {

class NavMeshPath;

struct NavMeshHit {
  Vector3 position{0.0f};  // the nearest point on the mesh
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;  // from the query point
  int mask = 0;           // area bit of the polygon found
  bool hit = false;
};

// The mesh as triangles: indices into vertices, three per triangle, and one area per triangle.
struct NavMeshTriangulation {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::vector<int> areas;
};

// How meshes are built for one kind of agent. Sizes in world units, slope in degrees.
struct NavMeshBuildSettings {
  int agentTypeID = 0;
  float agentRadius = 0.3f;    // walkable areas keep this far from edges and walls
  float agentHeight = 2.0f;    // clearance needed under overhangs
  float agentClimb = 0.4f;     // highest step walked up or down
  float agentSlope = 45.0f;    // steepest walkable slope
  float minRegionArea = 2.0f;  // smaller islands (not touching a tile edge) are dropped, units^2
  // Voxel size in world units: half the agent radius unless overridden, so that the walkable
  // area keeps exactly two voxels from edges (edges fall within half a voxel of where they are).
  // Build time goes with the number of voxel columns: 0.225 for a 0.45 radius voxelises a fifth
  // of what 0.1 does. Tile size in voxels: 32-voxel tiles keep rebuilding where a few planks
  // were laid cheap.
  bool overrideVoxelSize = false;
  float voxelSize = 0.15f;  // used only with overrideVoxelSize
  int tileSize = 32;

  // The voxel size builds use (no finer than 0.05 for thin agents unless overridden).
  float EffectiveVoxelSize() const {
    if (overrideVoxelSize) return voxelSize;
    return agentRadius > 0.1f ? agentRadius * 0.5f : 0.05f;
  }
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMesh {
 public:
  static constexpr int AllAreas = -1;
  static constexpr int kWalkableArea = 0;

  // The path from source to target over the areas of the mask. Complete when it reaches the
  // target's polygon; partial when the target cannot be reached (the path then ends at the
  // reachable point nearest it); invalid when source or target is not near any mesh. Returns
  // false only for an invalid path.
  static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                            NavMeshPath& path);
  // The nearest mesh point within maxDistance of source (a sphere), on the areas of the mask.
  static bool SamplePosition(const Vector3& source, float maxDistance, int areaMask,
                             NavMeshHit& hit);
  static NavMeshTriangulation CalculateTriangulation();

  // Build settings by index; an index out of range gives settings with agentTypeID -1.
  static NavMeshBuildSettings GetSettingsByIndex(int index);
  static int GetSettingsCount();
  // Replaces the settings of that agent type, or adds them. Project setup, before building.
  static void SetSettings(const NavMeshBuildSettings& settings);
  static void ResetSettings();  // back to the single default agent type 0
};

}  // namespace engine
