#pragma once

#include "engine/core/FieldsFwd.h"
#include "engine/core/Transform.h"
#include "game/foundation/GenericPrefabSpawner.h"

namespace game {

// A spawner of plain templates (the ambiance decorations and the plank spawners use it).
class PrefabSpawner : public GenericPrefabSpawner<engine::Transform> {
 public:
  static void Reflect(engine::Fields<PrefabSpawner>& f);
};

template <class T>
void GenericPrefabSpawner<T>::RecursiveSpawn(engine::GameObject& root) {
  if (auto* own = root.GetComponent<PrefabSpawner>()) own->Spawn();
  std::vector<engine::Ref<PrefabSpawner>> below;
  for (PrefabSpawner* s : root.GetComponentsInChildren<PrefabSpawner>()) {
    if (&s->gameObject() != &root) below.emplace_back(s);
  }
  for (auto& s : below) {
    if (s) GenericPrefabSpawner<T>::RecursiveSpawn(s->gameObject());
  }
}

}  // namespace game
