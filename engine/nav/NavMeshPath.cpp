/*
 * Hands out a path's corners and resets it; clear() keeps the vector's capacity, so a reused path
 * need not allocate again.
 */
#include "engine/nav/NavMeshPath.h"

#include <algorithm>

namespace engine {

int NavMeshPath::GetCornersNonAlloc(std::span<Vector3> results) const {
  const std::size_t count = std::min(results.size(), corners_.size());
  std::copy_n(corners_.begin(), count, results.begin());
  return static_cast<int>(count);
}

void NavMeshPath::ClearCorners() {
  corners_.clear();
  status_ = NavMeshPathStatus::PathInvalid;
}

}  // namespace engine
