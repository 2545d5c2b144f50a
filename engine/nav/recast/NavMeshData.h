#pragma once
// NavMeshData: one built navigation mesh (a tiled Detour mesh with its query object) and the
// Recast builder that makes and updates it. Internal to engine/nav: it keeps Recast and Detour
// types out of its interface so that the module's other sources need not include them.
// NavMeshRegistry: the scene system listing the meshes that queries see.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/math/Geometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"

namespace engine {

class NavMeshPath;
class Object;

namespace detail {

// One collider as the builder sees it.
struct NavSource {
  int id = 0;  // the collider's instance id
  WorldShape shape;
  Bounds bounds;
  int area = 0;
};

class NavMeshData {
 public:
  explicit NavMeshData(const NavMeshBuildSettings& settings);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Builds every tile from the sources. False when no tile has a walkable polygon; `problem`
  // then says why.
  bool Build(std::vector<NavSource> sources, std::string& problem);
  // Rebuilds the tiles within reach of sources added, removed or changed since the last build
  // and returns how many; -1 (and `problem`) when a tile could not be stored.
  int Update(std::vector<NavSource> sources, std::string& problem);
  // An empty vector to collect the next update's sources in: the buffer of the sources before
  // the last update, so that updates reuse their memory.
  std::vector<NavSource> TakeSourceBuffer();

  int tileCount() const;
  const NavMeshBuildSettings& settings() const;

  // Squared distance from `position` to the nearest polygon within the box, or a negative
  // value when there is none.
  float NearestDistanceSq(const Vector3& position, const Vector3& halfExtents, int areaMask) const;
  void CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                     NavMeshPath& path) const;
  bool SamplePosition(const Vector3& source, float maxDistance, int areaMask,
                      NavMeshHit& hit) const;
  void AppendTriangulation(NavMeshTriangulation& out) const;
  // For tests: the bytes of every tile (Detour's data, links included), in tile slot order.
  std::vector<std::vector<unsigned char>> TileData() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For tests: on how many spans the builder's two-voxel erosion and Recast's own disagree, over
// a random heightfield of blocks drawn from `seed` (`spans`: how many were compared); -1 when
// Recast fails.
int CompareTwoVoxelErosion(unsigned seed, int& spans);
// For tests: on how many cells and spans the builder's compact heightfield and Recast's differ
// (more than `spans` when their headers do), over a random heightfield from `seed`.
int CompareCompactField(unsigned seed, int walkableHeight, int walkableClimb, int& spans);
// For tests: in how many spans (or columns of unequal length) rasterising random upright boxes
// differs from adding each span through Recast, over a field from `seed`.
int CompareUprightSpans(unsigned seed, int& spans);

class NavMeshRegistry : public SceneSystem {
 public:
  explicit NavMeshRegistry(Scene& /*scene*/) {}
  std::vector<const NavMeshData*> meshes;
};

}  // namespace detail
}  // namespace engine
