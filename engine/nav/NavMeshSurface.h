#pragma once
// NavMeshSurface: builds a navigation mesh from the physics colliders on its object and below
// it (enabled, solid, on the layers of `layerMask`), and keeps it in the scene's navigation
// queries (NavMesh.h) while the surface is enabled.
//
//   auto& surface = section.AddComponent<engine::NavMeshSurface>();
//   surface.agentTypeID = engine::NavMesh::GetSettingsByIndex(0).agentTypeID;
//   surface.layerMask = engine::LayerMask::GetMask({"Ground", "Bridge", "PathFindingPath"});
//   surface.BuildNavMesh();   // once the geometry is in place
//   ...                       // planks laid
//   surface.UpdateNavMesh();  // rebuilds only the tiles around colliders that changed
//
// The mesh is tiled (NavMeshBuildSettings::tileSize voxels per tile): UpdateNavMesh compares
// every collected collider with what the last build saw, and rebuilds the tiles within reach
// of those added, removed, moved or resized. Builds run at once, on the main thread.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace engine {

namespace detail {
class NavMeshData;
}

class NavMeshSurface : public Behaviour {
 public:
  int agentTypeID = 0;
  int layerMask = ~0;   // layers of the colliders collected
  int defaultArea = 0;  // area of the collected geometry, 0..15

  NavMeshSurface();
  ~NavMeshSurface() override;

  // Builds the whole mesh anew. False (and an error or warning in the log) when nothing
  // walkable could be built; the surface then has no data.
  bool BuildNavMesh();
  // Rebuilds the tiles whose colliders changed since the last build. Without data yet, it
  // builds the whole mesh. False when that fails.
  bool UpdateNavMesh();
  // Drops the mesh: queries no longer see it.
  void RemoveData();

  bool hasData() const;
  int tileCount() const;
  // Tiles built by the last BuildNavMesh or UpdateNavMesh.
  int lastBuiltTileCount() const { return lastBuilt_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<NavMeshSurface>& f);

 private:
  void Publish(bool visible);

  std::unique_ptr<detail::NavMeshData> data_;
  bool published_ = false;
  int lastBuilt_ = 0;
};

}  // namespace engine
