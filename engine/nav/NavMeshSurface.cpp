/*
 * Collects collider shapes from the surface's object downwards, has NavMeshData turn them into a
 * tiled mesh, and lists that mesh in the scene's NavMeshRegistry while the surface is enabled. The
 * registry holds a plain pointer to the mesh this surface owns, so the mesh is taken off the list
 * before it is destroyed. A full build fills a new mesh and then replaces the old one, while an
 * update changes the existing mesh in place and leaves its listing alone.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/recast/NavMeshData.h"
#include "engine/physics/Collider.h"

namespace engine {

void NavMeshSurface::Reflect(Fields<NavMeshSurface>& f) {
  f("agentTypeID", &NavMeshSurface::agentTypeID);
  f("layerMask", &NavMeshSurface::layerMask);
  f("defaultArea", &NavMeshSurface::defaultArea);
}
namespace {

// Adds the colliders of `go` and below it. Only objects on the mask's layers have their
// components looked at: most of a course (pickups, spawners, decor) is on other layers.
void CollectFrom(const GameObject& go, uint32_t layerMask, int area,
                 std::vector<detail::NavSource>& out) {
  if ((layerMask & (1u << go.layer())) != 0) {
    for (const auto& component : go.components()) {
      auto* c = dynamic_cast<Collider*>(component.get());
      if (c == nullptr || !c->enabled() || c->isTrigger) continue;
      detail::NavSource source;
      if (!c->GetWorldShape(source.shape)) continue;  // the physics world reports why
      source.id = c->GetInstanceID();
      source.bounds = source.shape.bounds();
      source.area = area;
      out.push_back(source);
    }
  }
  for (const Transform* child : go.transform().children()) {
    const GameObject& c = child->gameObject();
    // An object off the mask still has its children visited; an inactive one cuts off everything
    // below it.
    if (c.activeInHierarchy()) CollectFrom(c, layerMask, area, out);
  }
}

std::vector<detail::NavSource> Collect(const NavMeshSurface& surface,
                                       std::vector<detail::NavSource> sources = {}) {
  sources.clear();
  if (surface.gameObject().activeInHierarchy()) {
    CollectFrom(surface.gameObject(), static_cast<uint32_t>(surface.layerMask), surface.defaultArea,
                sources);
  }
  return sources;
}

}  // namespace

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() { Publish(false); }

bool NavMeshSurface::hasData() const { return data_ != nullptr; }
int NavMeshSurface::tileCount() const { return data_ != nullptr ? data_->tileCount() : 0; }

void NavMeshSurface::Publish(bool visible) {
  // Repeated calls change nothing: a mesh is listed at most once, and enabling before the first
  // build does nothing.
  if (!data_ || visible == published_) return;
  Scene& scene = gameObject().scene();
  if (scene.isAssetScene()) return;
  auto& meshes = scene.GetOrAddSystem<detail::NavMeshRegistry>().meshes;
  if (visible) {
    meshes.push_back(data_.get());
  } else {
    std::erase(meshes, data_.get());
  }
  published_ = visible;
}

bool NavMeshSurface::BuildNavMesh() {
  SB_PROFILE_SCOPE("NavMeshSurface::BuildNavMesh");
  const std::string who = "NavMeshSurface on '" + name() + "': ";
  lastBuilt_ = 0;
  // Polygon flags are 16 bits with one bit per area: area 15 gives 0x8000, and 16 would have no
  // bit.
  if (defaultArea < 0 || defaultArea > 15) {
    Log::Error(who + "defaultArea " + std::to_string(defaultArea) + " must be 0..15", this);
    return false;
  }
  NavMeshBuildSettings settings;
  bool found = false;
  for (int i = 0; i < NavMesh::GetSettingsCount(); ++i) {
    if (NavMesh::GetSettingsByIndex(i).agentTypeID == agentTypeID) {
      settings = NavMesh::GetSettingsByIndex(i);
      found = true;
    }
  }
  if (!found) {
    Log::Error(who + "no build settings for agent type " + std::to_string(agentTypeID), this);
    return false;
  }
  std::vector<detail::NavSource> sources = Collect(*this);
  if (sources.empty()) {
    Log::Warning(who + "no solid colliders on its layers below it; no navigation mesh", this);
    // Unlike the two settings errors above, which leave an older mesh in use, a failure from here
    // on drops it.
    RemoveData();
    return false;
  }
  auto data = std::make_unique<detail::NavMeshData>(settings);
  std::string problem;
  if (!data->Build(std::move(sources), problem)) {
    Log::Warning(who + problem, this);
    RemoveData();
    return false;
  }
  RemoveData();
  data_ = std::move(data);
  lastBuilt_ = data_->tileCount();
  // A disabled surface keeps its new mesh unlisted until OnEnable publishes it.
  if (isActiveAndEnabled()) Publish(true);
  return true;
}

bool NavMeshSurface::UpdateNavMesh() {
  SB_PROFILE_SCOPE("NavMeshSurface::UpdateNavMesh");
  if (!data_) return BuildNavMesh();
  std::string problem;
  // With every collider gone this still succeeds: the affected tiles become empty and data_ stays,
  // where BuildNavMesh would fail and remove it.
  const int rebuilt = data_->Update(Collect(*this, data_->TakeSourceBuffer()), problem);
  if (rebuilt < 0) {
    Log::Error("NavMeshSurface on '" + name() + "': " + problem, this);
    lastBuilt_ = 0;
    return false;
  }
  lastBuilt_ = rebuilt;
  return true;
}

void NavMeshSurface::RemoveData() {
  // Must come before the reset: Publish returns at once when data_ is null, which would leave the
  // registry with a dangling pointer.
  Publish(false);
  data_.reset();
  lastBuilt_ = 0;
}

void NavMeshSurface::OnEnable() { Publish(true); }
void NavMeshSurface::OnDisable() { Publish(false); }

}  // namespace engine
