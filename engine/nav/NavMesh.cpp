/*
 * Answers path, nearest-point and triangulation queries from the meshes registered with the active
 * scene, and holds the list of agent build settings. Each query looks the meshes up afresh, and
 * fails or comes back empty when there are none. The settings are kept apart from the scene and
 * outlast a change of it.
 */
#include "engine/nav/NavMesh.h"

#include <cmath>
#include <span>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/recast/NavMeshData.h"

namespace engine {
namespace {

// How far from a mesh the start of a path may be and still count as on it.
const Vector3 kPathStartExtents(2.0f, 4.0f, 2.0f);

std::vector<NavMeshBuildSettings>& AllSettings() {
  static std::vector<NavMeshBuildSettings> settings{NavMeshBuildSettings()};
  return settings;
}

// Null stands for no scene, no registry or an empty registry, so a non-null result has at least
// one mesh and front() is valid.
const std::vector<const detail::NavMeshData*>* Meshes() {
  Scene* scene = Scene::Active();
  if (scene == nullptr) return nullptr;
  const auto* registry = scene->GetSystem<detail::NavMeshRegistry>();
  return registry != nullptr && !registry->meshes.empty() ? &registry->meshes : nullptr;
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                            NavMeshPath& path) {
  path.ClearCorners();
  const auto* meshes = Meshes();
  if (meshes == nullptr || !Finite(source) || !Finite(target)) return false;
  // A lone mesh is used without the distance test, and the loop below then runs over an empty
  // span. With several, the source alone picks the mesh; the target plays no part.
  const detail::NavMeshData* best = meshes->size() == 1 ? meshes->front() : nullptr;
  float bestDistance = 0.0f;
  for (const detail::NavMeshData* mesh :
       meshes->size() == 1 ? std::span<const detail::NavMeshData* const>()
                           : std::span<const detail::NavMeshData* const>(*meshes)) {
    const float d = mesh->NearestDistanceSq(source, kPathStartExtents, areaMask);
    // A negative distance means no match. Distances -1, 4 and 1 pick the third mesh; on a tie the
    // earlier one stays.
    if (d >= 0.0f && (best == nullptr || d < bestDistance)) {
      best = mesh;
      bestDistance = d;
    }
  }
  if (best == nullptr) return false;
  best->CalculatePath(source, target, areaMask, path);
  return path.status() != NavMeshPathStatus::PathInvalid;
}

bool NavMesh::SamplePosition(const Vector3& source, float maxDistance, int areaMask,
                             NavMeshHit& hit) {
  hit = NavMeshHit();
  const auto* meshes = Meshes();
  if (meshes == nullptr || !Finite(source) || !(maxDistance > 0.0f)) return false;
  for (const detail::NavMeshData* mesh : *meshes) {
    NavMeshHit candidate;
    // The cap gives an infinite maxDistance a finite search range. The closest hit over all meshes
    // wins.
    if (mesh->SamplePosition(source, std::min(maxDistance, 1.0e5f), areaMask, candidate) &&
        (!hit.hit || candidate.distance < hit.distance)) {
      hit = candidate;
    }
  }
  return hit.hit;
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
  NavMeshTriangulation triangulation;
  if (const auto* meshes = Meshes()) {
    for (const detail::NavMeshData* mesh : *meshes) mesh->AppendTriangulation(triangulation);
  }
  return triangulation;
}

NavMeshBuildSettings NavMesh::GetSettingsByIndex(int index) {
  const auto& all = AllSettings();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    // An index out of range gives default settings marked by agentTypeID -1.
    NavMeshBuildSettings none;
    none.agentTypeID = -1;
    return none;
  }
  return all[static_cast<std::size_t>(index)];
}

int NavMesh::GetSettingsCount() { return static_cast<int>(AllSettings().size()); }

// Replaces the entry with the same agentTypeID in place, otherwise appends, so existing indices
// keep their meaning.
void NavMesh::SetSettings(const NavMeshBuildSettings& settings) {
  for (NavMeshBuildSettings& s : AllSettings()) {
    if (s.agentTypeID == settings.agentTypeID) {
      s = settings;
      return;
    }
  }
  AllSettings().push_back(settings);
}

// Leaves one default entry, so index 0 stays valid.
void NavMesh::ResetSettings() { AllSettings() = {NavMeshBuildSettings()}; }

}  // namespace engine
