#pragma once
// Keeps one clone of a template as its child: spawned when it wakes (if autoSpawn), again
// whenever its own object is handed out by a pool, and released when that object goes back.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/PooledObjectListener.h"
#include "game/foundation/PoolsManager.h"

namespace game {

template <class T>
class GenericPrefabSpawner : public engine::Behaviour, public PooledObjectListener {
 public:
  engine::Ref<T> prefab;  // the template
  bool autoSpawn = true;
  engine::Ref<T> instance;  // the current clone

  void Awake() override {
    if (autoSpawn) Spawn();
  }

  void Spawn() { Spawn(prefab); }

  void Spawn(const engine::Ref<T>& from) {
    if (!from) return;
    Clean();
    // Placed at the spawner's origin; born inactive so it wakes already in place.
    T* clone = PoolsManager::InstantiatePrefab(*from, &transform(), engine::Vector3(0.0f),
                                               engine::Quaternion(1, 0, 0, 0), false);
    instance = clone;
    if (clone == nullptr) return;
    engine::Transform& t = clone->transform();
    t.SetLocalPositionAndRotation(engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0));
    t.SetLocalScale(engine::Vector3(1.0f));
    clone->gameObject().SetActive(true);
    OnSpawned();
  }

  // Spawns the spawner on `root`, then recurses into every active spawner below it.
  static void RecursiveSpawn(engine::GameObject& root);
  void RecursiveSpawn() { RecursiveSpawn(gameObject()); }

  virtual void OnSpawned() {}

  void OnRelease() override { Clean(); }
  void OnReset() override { Spawn(); }

  static void Reflect(engine::Fields<GenericPrefabSpawner<T>>& f) {
    f("prefab", &GenericPrefabSpawner<T>::prefab);
    f("autoSpawn", &GenericPrefabSpawner<T>::autoSpawn);
  }

 protected:
  // Releases the current clone if it is still this spawner's child, then every other child.
  void Clean() {
    if (instance && instance->transform().parent() == &transform()) {
      PoolsManager::ReleaseObject(instance->gameObject());
      instance.Reset();
    }
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : transform().children())
      children.emplace_back(&child->gameObject());
    for (auto& child : children) {
      if (child && child->transform().parent() == &transform()) PoolsManager::ReleaseObject(*child);
    }
  }
};

}  // namespace game
