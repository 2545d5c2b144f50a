#pragma once
// A clone built ahead of time and kept outside its scene until Instantiate hands it out (see
// Scene::PrepareClones). Internal to the core.

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine::detail {

struct PreparedClone {
  std::vector<std::unique_ptr<GameObject>> objects;  // in the order they were made, root first
  std::vector<Object*> made;  // every object made while building it, for their instance ids
  CloneRemap remap;           // original -> clone, sealed
};

}  // namespace engine::detail
