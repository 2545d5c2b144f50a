/*
 * Manages the materials, mesh, world box and sorting rank of renderers, and keeps a renderer
 * registered with its scene's RenderWorld while it is enabled. Private copies of materials and
 * meshes are owned here through unique_ptr, while the public Ref is pointed at the copy, so code
 * that reads the shared fields gets the copy too. The sorting layers are one process-wide list:
 * SetSortingLayers replaces it and SortingLayerValue turns a name into its index.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
std::vector<std::string>& SortingLayers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}
}  // namespace

Renderer::~Renderer() = default;

void Renderer::Reflect(Fields<Renderer>& f) {
  f("sharedMaterials", &Renderer::sharedMaterials);
  f("shadowCastingMode", &Renderer::shadowCastingMode);
  f("receiveShadows", &Renderer::receiveShadows);
  f("sortingLayerName", &Renderer::sortingLayerName);
  f("sortingOrder", &Renderer::sortingOrder);
}

void MeshRenderer::Reflect(Fields<MeshRenderer>& f) { f.Inherit<Renderer>(); }

void SkinnedMeshRenderer::Reflect(Fields<SkinnedMeshRenderer>& f) {
  f.Inherit<Renderer>();
  f("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
}

void MeshFilter::Reflect(Fields<MeshFilter>& f) { f("sharedMesh", &MeshFilter::sharedMesh); }

Material* Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get();
}

void Renderer::SetSharedMaterial(Material* material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.emplace_back(material);
  } else {
    sharedMaterials[0] = material;
  }
}

Material& Renderer::OwnInstance(std::size_t slot) {
  // Slot 2 of an empty list grows it to three entries, and slots 0 and 1 stay without a material
  // of their own.
  if (slot >= sharedMaterials.size()) sharedMaterials.resize(slot + 1);
  if (instances_.size() <= slot) instances_.resize(slot + 1);
  Material* current = sharedMaterials[slot].Get();
  if (instances_[slot] != nullptr && current == instances_[slot].get()) return *current;
  // A new copy when there is none yet, or when someone put another shared material in the
  // slot since (that one is copied in turn).
  instances_[slot] = current != nullptr ? std::make_unique<Material>(*current)
                                        : std::make_unique<Material>("Default-Material", "Lit");
  // current is still alive here: the assignment above frees only this slot's old instance, and the
  // early return has ruled out that current is that instance. References handed out earlier for
  // the old instance end there.
  if (current != nullptr) instances_[slot]->SetName(current->name() + " (Instance)");
  sharedMaterials[slot] = instances_[slot].get();
  return *instances_[slot];
}

Material& Renderer::material() { return OwnInstance(0); }

// An empty list gives an empty result, whereas material() adds slot 0 in that case.
std::vector<Material*> Renderer::materials() {
  std::vector<Material*> result;
  for (std::size_t i = 0; i < sharedMaterials.size(); ++i) result.push_back(&OwnInstance(i));
  return result;
}

Bounds Renderer::bounds() const {
  const Mesh* m = mesh();
  const Matrix4x4& world = transform().localToWorldMatrix();
  if (m == nullptr || m->vertexCount() == 0) return Bounds(Vector3(world[3]), Vector3(0.0f));
  const Bounds& local = m->bounds();
  // The box of the transformed box: centre moves, extents through the absolute matrix.
  const Vector3 centre = Vector3(world * Vector4(local.center, 1.0f));
  Vector3 extents(0.0f);
  // Without the absolute value, negative axes would cancel out and shrink the box. Local extents
  // (1, 2, 3) turned 90 degrees about z give 1*(0,1,0) + 2*(1,0,0) + 3*(0,0,1) = (2, 1, 3).
  for (int axis = 0; axis < 3; ++axis) {
    extents += glm::abs(Vector3(world[axis])) * local.extents[axis];
  }
  Bounds b;
  b.center = centre;
  b.extents = extents;
  return b;
}

void Renderer::SetSortingLayers(std::vector<std::string> names) {
  // SortingLayerValue relies on "Default" being present. {"Back", "Front"} becomes {"Default",
  // "Back", "Front"}, so "Front" is 2 and an unknown name 0; with {"Back", "Default"} an unknown
  // name is 1.
  if (std::find(names.begin(), names.end(), "Default") == names.end())
    names.insert(names.begin(), "Default");
  SortingLayers() = std::move(names);
}

int Renderer::SortingLayerValue(std::string_view name) {
  const auto& layers = SortingLayers();
  const auto it = std::find(layers.begin(), layers.end(), name);
  const auto def = std::find(layers.begin(), layers.end(), "Default");
  return static_cast<int>((it != layers.end() ? it : def) - layers.begin());
}

void Renderer::OnEnable() { gameObject().scene().GetOrAddSystem<RenderWorld>().AddRenderer(*this); }

// Uses GetSystem, not GetOrAddSystem, so disabling never creates a RenderWorld just to leave it.
void Renderer::OnDisable() {
  if (auto* world = gameObject().scene().GetSystem<RenderWorld>()) world->RemoveRenderer(*this);
}

// The filter is looked up on every call, so a mesh or filter changed later is picked up without
// any notice.
Mesh* MeshRenderer::mesh() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter != nullptr ? filter->sharedMesh.Get() : nullptr;
}

Mesh& MeshFilter::mesh() {
  Mesh* current = sharedMesh.Get();
  // The copy counts only while sharedMesh still points at it. After another mesh is assigned, the
  // next call copies that one and frees the earlier copy.
  if (instance_ != nullptr && current == instance_.get()) return *instance_;
  instance_ = current != nullptr ? std::make_unique<Mesh>(*current) : std::make_unique<Mesh>();
  sharedMesh = instance_.get();
  return *instance_;
}

}  // namespace engine
