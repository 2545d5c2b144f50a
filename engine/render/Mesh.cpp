#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Mesh::Mesh() : Object("Mesh") {}
Mesh::Mesh(std::string name) : Object(std::move(name)) {}

// The version starts again at 1 and is not taken from the source.
Mesh::Mesh(const Mesh& other)
    : Object(other.name()),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      indices_(other.indices_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_) {}

void Mesh::SetVertices(std::vector<Vector3> positions) {
  vertices_ = std::move(positions);
  const std::size_t n = vertices_.size();
  // Attributes of the right length survive, so vertices can be moved without supplying uvs again;
  // the old normals stay until they are set or recalculated.
  if (normals_.size() != n) normals_.clear();
  if (uv_.size() != n) uv_.clear();
  if (colors_.size() != n) colors_.clear();
  const bool indicesValid =
      std::all_of(indices_.begin(), indices_.end(), [n](uint32_t i) { return i < n; });
  // One index out of range drops the whole list, and the sub-meshes with it, as they are ranges
  // into that list.
  if (!indicesValid) {
    indices_.clear();
    subMeshes_.clear();
  }
  RecalculateBounds();
  Touch();
}

namespace {
// An empty list passes, which is how a caller removes an attribute.
template <class T>
bool CheckLength(const Mesh& mesh, const std::vector<T>& values, const char* what) {
  if (values.empty() || static_cast<int>(values.size()) == mesh.vertexCount()) return true;
  Log::Error("Mesh '" + mesh.name() + "': " + std::to_string(values.size()) + " " + what + " for " +
                 std::to_string(mesh.vertexCount()) + " vertices; ignored",
             &mesh);
  return false;
}
}  // namespace

bool Mesh::SetNormals(std::vector<Vector3> normals) {
  if (!CheckLength(*this, normals, "normals")) return false;
  normals_ = std::move(normals);
  Touch();
  return true;
}

bool Mesh::SetUVs(std::vector<Vector2> uvs) {
  if (!CheckLength(*this, uvs, "uvs")) return false;
  uv_ = std::move(uvs);
  Touch();
  return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
  if (!CheckLength(*this, colors, "colours")) return false;
  colors_ = std::move(colors);
  Touch();
  return true;
}

namespace {
// Runs before anything is stored, so a refused list leaves the mesh as it was. With 4 vertices the
// highest index accepted is 3.
bool CheckIndices(const Mesh& mesh, const std::vector<uint32_t>& indices) {
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh '" + mesh.name() + "': " + std::to_string(indices.size()) +
                   " indices is not a whole number of triangles; ignored",
               &mesh);
    return false;
  }
  for (uint32_t i : indices) {
    if (static_cast<int>(i) >= mesh.vertexCount()) {
      Log::Error("Mesh '" + mesh.name() + "': index " + std::to_string(i) + " is past the " +
                     std::to_string(mesh.vertexCount()) + " vertices; ignored",
                 &mesh);
      return false;
    }
  }
  return true;
}
}  // namespace

bool Mesh::SetTriangles(std::vector<uint32_t> indices) {
  if (!CheckIndices(*this, indices)) return false;
  indices_ = std::move(indices);
  // An empty list still makes one sub-mesh, with a count of 0.
  subMeshes_.assign(1, SubMesh{0, static_cast<uint32_t>(indices_.size())});
  Touch();
  return true;
}

// Asking for sub-mesh 2 on a mesh that has one gives three parts, the middle one empty.
bool Mesh::SetTriangles(const std::vector<uint32_t>& indices, int subMesh) {
  if (subMesh < 0) {
    Log::Error("Mesh '" + name() + "': negative sub-mesh index; ignored", this);
    return false;
  }
  if (!CheckIndices(*this, indices)) return false;
  // Rebuild the index list with sub-mesh `subMesh` replaced; the others keep their order.
  std::vector<std::vector<uint32_t>> parts(std::max<std::size_t>(subMeshes_.size(), subMesh + 1));
  // The parts are copied out before indices_ is cleared, so the argument may even be this mesh's
  // own index list.
  for (std::size_t s = 0; s < subMeshes_.size(); ++s) parts[s] = GetTriangles(static_cast<int>(s));
  parts[subMesh] = indices;
  indices_.clear();
  subMeshes_.clear();
  for (const auto& part : parts) {
    // The start is the list's length before the part is appended: parts of 6 and 3 indices become
    // {0, 6} and {6, 3}.
    subMeshes_.push_back(
        {static_cast<uint32_t>(indices_.size()), static_cast<uint32_t>(part.size())});
    indices_.insert(indices_.end(), part.begin(), part.end());
  }
  Touch();
  return true;
}

std::vector<uint32_t> Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return {};
  const SubMesh& s = subMeshes_[subMesh];
  return {indices_.begin() + s.indexStart, indices_.begin() + s.indexStart + s.indexCount};
}

// The cross product's length is twice the triangle's area, so summing it unnormalised gives larger
// triangles more weight.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(vertices_.size(), Vector3(0.0f));
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out of the front.
    const Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    const float len = glm::length(n);
    // A vertex that no triangle uses, or whose normals cancel out, gets straight up instead of a
    // division by zero.
    n = len > 1e-12f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
  }
  normals_ = std::move(normals);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::SetLowDetail(std::function<std::unique_ptr<Mesh>()> make) {
  lowDetail_.reset();
  if (make) lowDetail_ = std::make_unique<LowDetailSlot>(LowDetailSlot{std::move(make), nullptr});
}

const Mesh& Mesh::LowDetail() const {
  if (lowDetail_ == nullptr) return *this;
  LowDetailSlot& slot = *lowDetail_;
  if (!slot.made) {
    // Set before the call, so a maker that returns null is not asked again.
    slot.made = true;
    slot.mesh = slot.make();
    // Releases whatever the maker captured, since it has done its work.
    slot.make = nullptr;
    // Materials are matched to sub-meshes by index, so a different count could not be drawn with
    // the same materials.
    if (slot.mesh != nullptr && slot.mesh->subMeshCount() != subMeshCount()) {
      Log::Warning("Mesh '" + name() + "': its low-detail stand-in has " +
                       std::to_string(slot.mesh->subMeshCount()) + " sub-meshes, not " +
                       std::to_string(subMeshCount()) + "; the full mesh is drawn instead",
                   this);
      slot.mesh.reset();
    }
  }
  return slot.mesh != nullptr ? *slot.mesh : *this;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  indices_.clear();
  subMeshes_.clear();
  bounds_ = Bounds();
  Touch();
}

}  // namespace engine
