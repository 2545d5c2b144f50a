#pragma once
// NavMeshPath: the result of NavMesh::CalculatePath, reused between queries.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/Types.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace detail {
class NavMeshData;
}

class NavMeshPath {
 public:
  // Start, turning points, end. Empty for an invalid path.
  const std::vector<Vector3>& corners() const { return corners_; }
  NavMeshPathStatus status() const { return status_; }
  // Copies as many corners as fit; returns how many.
  int GetCornersNonAlloc(std::span<Vector3> results) const;
  void ClearCorners();
  // Room for this many corners, so that queries up to that length allocate nothing.
  void Reserve(std::size_t corners) { corners_.reserve(corners); }

 private:
  friend class NavMesh;
  friend class detail::NavMeshData;
  std::vector<Vector3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
