#pragma once
// Mesh: indexed triangle geometry in local space, shared by any number of renderers.
// Attributes are parallel arrays (positions, and optionally normals, uvs and colours of the
// same length); triangles are split into sub-meshes, and material i of a renderer draws
// sub-mesh i. Every change moves `version()` on, which tells back ends to upload again.
//
//   auto mesh = std::make_unique<engine::Mesh>("Quad");
//   mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
//   mesh->SetTriangles({0, 2, 1, 0, 3, 2});   // clockwise seen from the front (-z)
//   mesh->RecalculateNormals();
//
// Front faces wind clockwise as seen by the viewer (left-handed world: x right, y up, z
// forward).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

class Mesh : public Object {
 public:
  Mesh();
  explicit Mesh(std::string name);
  // An independent copy of the geometry (a new object with the same name).
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

  // Setting positions drops attributes whose length no longer matches, and any triangles
  // that point past the new vertex count.
  void SetVertices(std::vector<Vector3> positions);
  // Each of these must match the vertex count; a mismatch logs an error and changes nothing.
  bool SetNormals(std::vector<Vector3> normals);
  bool SetUVs(std::vector<Vector2> uvs);
  bool SetColors(std::vector<Color> colors);
  // Replaces all triangles with one sub-mesh. Indices must be a multiple of 3 and below the
  // vertex count; otherwise an error is logged and nothing changes.
  bool SetTriangles(std::vector<uint32_t> indices);
  // Replaces the triangles of sub-mesh `subMesh`, growing the sub-mesh list as needed.
  bool SetTriangles(const std::vector<uint32_t>& indices, int subMesh);
  std::vector<uint32_t> GetTriangles(int subMesh) const;

  // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
  // Meshes that should look faceted keep one vertex per face corner (see MeshFactory).
  void RecalculateNormals();
  void RecalculateBounds();
  // Local-space box of the positions.
  const Bounds& bounds() const { return bounds_; }

  void Clear();
  uint64_t version() const { return version_; }

  // A cheaper stand-in for this mesh that the low render quality level draws instead: fewer
  // triangles, the same size, sub-meshes and uv mapping. `make` runs on the first
  // LowDetail() call (only a low-level frame asks, so a headless run makes none). Any change
  // to this mesh's geometry drops the stand-in; a copy of the mesh has none.
  void SetLowDetail(std::function<std::unique_ptr<Mesh>()> make);
  bool hasLowDetail() const { return lowDetail_ != nullptr; }
  // The stand-in, made now if need be; this mesh when it has none, or when the stand-in came
  // out with another number of sub-meshes.
  const Mesh& LowDetail() const;

  // Meshes are made by code (MeshFactory) or loaded; nothing of them is authored as fields.
  static void Reflect(Fields<Mesh>& /*f*/) {}

 private:
  void Touch() {
    ++version_;
    lowDetail_.reset();
  }
  struct LowDetailSlot {
    std::function<std::unique_ptr<Mesh>()> make;
    std::unique_ptr<Mesh> mesh;
    bool made = false;
  };

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;
  uint64_t version_ = 1;
  std::unique_ptr<LowDetailSlot> lowDetail_;
};

}  // namespace engine
