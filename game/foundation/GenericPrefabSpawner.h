#pragma once
// Keeps one clone of a template as its child: spawned when it wakes (if autoSpawn), again
// whenever its own object is handed out by a pool, and released when that object goes back.

#include <array>
#include <cstddef>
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
    // A snapshot, since releasing moves children away; a spawner seldom holds more than one
    // or two, so they are listed in place and the heap is asked only for a crowd.
    constexpr std::size_t kInPlace = 8;
    const std::vector<engine::Transform*>& kids = transform().children();
    std::array<engine::Ref<engine::GameObject>, kInPlace> few;
    std::vector<engine::Ref<engine::GameObject>> many;
    const std::size_t count = kids.size();
    if (count > kInPlace) many.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (count > kInPlace) {
        many.emplace_back(&kids[i]->gameObject());
      } else {
        few[i] = &kids[i]->gameObject();
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      engine::Ref<engine::GameObject>& child = count > kInPlace ? many[i] : few[i];
      if (child && child->transform().parent() == &transform()) PoolsManager::ReleaseObject(*child);
    }
  }
};

}  // namespace game
