#pragma once
// Renderer: what makes an object visible. Holds the materials it draws with (slot i draws
// sub-mesh i of the mesh; extra slots draw the last sub-mesh again), shadow settings, and the
// sorting layer and order that rank transparent draws before distance does.
//
// sharedMaterials are Refs to materials owned elsewhere (assets, or a component that made a
// copy). material() is the renderer's own material: on first use it copies the shared
// material of slot 0 into an instance that this renderer owns and draws from then on.
//
//   auto& r = go.AddComponent<engine::MeshRenderer>();
//   r.sharedMaterials = {plankMaterial};
//   r.material().SetColor(engine::Color::red);   // this renderer only

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class ShadowCastingMode { Off, On };

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  std::vector<Ref<Material>> sharedMaterials;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // Slot 0, or nullptr.
  Material* sharedMaterial() const;
  // Sets slot 0 (adding it when the list is empty).
  void SetSharedMaterial(Material* material);

  // This renderer's own copy of slot 0 (made from the shared material on first use, or a
  // default "Lit" material when there is none).
  Material& material();
  // Own copies of every slot.
  std::vector<Material*> materials();

  // The mesh drawn, or nullptr.
  virtual Mesh* mesh() const = 0;
  // World-space box of the mesh (empty at the object's position without a mesh).
  Bounds bounds() const;
  // Drawn by some camera in the last rendered frame.
  bool isVisible() const { return visible_; }

  // The sorting layers in drawing order; "Default" is always there. Unknown names sort as
  // "Default".
  static void SetSortingLayers(std::vector<std::string> names);
  static int SortingLayerValue(std::string_view name);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Renderer>& f);

 protected:
  Renderer() = default;

 private:
  friend class RenderWorld;
  Material& OwnInstance(std::size_t slot);

  std::vector<std::unique_ptr<Material>> instances_;
  bool visible_ = false;
};

// Takes its mesh from the MeshFilter on the same object.
class MeshRenderer : public Renderer {
 public:
  Mesh* mesh() const override;
  static void Reflect(Fields<MeshRenderer>& f);
};

// Holds the mesh a MeshRenderer draws.
class MeshFilter : public Component {
 public:
  Ref<Mesh> sharedMesh;
  // An own copy of the shared mesh, made on first use; later calls give the same copy.
  Mesh& mesh();
  static void Reflect(Fields<MeshFilter>& f);

 private:
  std::unique_ptr<Mesh> instance_;
};

// A renderer that carries its mesh itself instead of reading a MeshFilter. There is no
// bone skinning: jointed bodies are built from rigid parts (see ProceduralHumanoid).
class SkinnedMeshRenderer : public Renderer {
 public:
  Ref<Mesh> sharedMesh;
  Mesh* mesh() const override { return sharedMesh.Get(); }
  static void Reflect(Fields<SkinnedMeshRenderer>& f);
};

}  // namespace engine
