#pragma once
// PoolsManager: recycles the clones of pooled templates (those carrying a PooledObject)
// instead of creating and destroying them. One pool per template, keyed by the template's
// instance id; free clones wait inactive under `poolsContainer` and are handed out oldest
// first. Pools grow without limit and only Clear (at quit and when the manager goes) empties
// them.
//
// The static entry points also work for templates that are not pooled and with no manager in
// the scene: such objects are cloned and destroyed normally.
//
//   Plank* plank = PoolsManager::InstantiatePrefab(*plankPrefab, &stack, pos, rot, true);
//   PoolsManager::ReleaseObject(plank->gameObject());

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/FifoList.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/UniqueInstance.h"

namespace game {

struct PreloadPrefab {
  engine::Ref<PooledObject> prefab;
  int32_t preloadCount = 0;
  static void Reflect(engine::Fields<PreloadPrefab>& f);
};

// A template and the most clones of it a round may make. Before each round PrepareForRound
// has that many built ahead of time (less the free clones its pool already holds), so that
// making them during the race costs no building and no heap traffic, and changes nothing else
// (see engine::Scene::PrepareClones). Pooled or not: a template that is cloned and destroyed
// (a plank pickup) is listed the same way.
struct RoundPrefab {
  engine::Ref<engine::GameObject> prefab;
  int32_t count = 0;
  static void Reflect(engine::Fields<RoundPrefab>& f);
};

struct Pool {
  int32_t id = -1;  // the template's instance id
  engine::Ref<PooledObject> prefab;
  FifoList<engine::Ref<PooledObject>> freeObjects;  // in the order they came back
  PooledSet usedObjets;
  int32_t totalObjectsCount = 0;  // clones made since the last clear; numbers their names
};

class PoolsManager : public UniqueInstance<PoolsManager> {
 public:
  engine::Ref<engine::Transform> poolsContainer;
  std::vector<PreloadPrefab> preloadPrefabs;
  std::vector<RoundPrefab> roundPrefabs;
  std::unordered_map<int32_t, Pool> pools;

  // A clone of `prefab`'s object under `parent` at the given local pose, returned as its T.
  // Pooled templates come from their pool when a manager exists.
  template <class T>
  static T* InstantiatePrefab(const T& prefab, engine::Transform* parent,
                              const engine::Vector3& position, const engine::Quaternion& rotation,
                              bool startActive);
  // Back to its pool if it is a pooled clone and a manager exists, else destroyed. Pooled
  // clones still handed out below it go back to their own pools with it.
  static void ReleaseObject(engine::GameObject& obj);
  static void ReleasePooledObject(PooledObject& pooledObject);
  // Every used PooledObject on parent's object or below it, inactive ones included.
  static void ReleaseAllPooledChildren(engine::Transform& parent);
  // A routine for the caller to run: waits `delay` s of game time, releases, ends a step later.
  static engine::Routine DelayReleaseObject(engine::GameObject& go, float delay);

  PooledObject& GetObjectFromPrefab(PooledObject& prefab, engine::Transform* parent,
                                    const engine::Vector3& position,
                                    const engine::Quaternion& rotation, bool startActive);
  void ReleaseObject(PooledObject& pooledObject);
  // Records how many clones each pool needed as the preload counts (an authoring aid).
  void SaveCurrentToPreloading();
  // Has the clones of `roundPrefabs` built ahead for the coming round (called at warm-up) and
  // their pools' lists sized for them.
  void PrepareForRound();

  void AwakeInstance() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  static void Reflect(engine::Fields<PoolsManager>& f);

 private:
  static int32_t GetPrefabPoolId(const PooledObject& prefab);
  Pool& GetPoolFromPrefab(PooledObject& prefab);
  Pool* GetPoolId(int32_t poolId);
  PooledObject& InstantiateObjectForPool(Pool& pool, PooledObject& prefab,
                                         engine::Transform* parent, bool startActive);
  void GrowPool(Pool& pool, PooledObject& prefab, int32_t num);
  void ReleaseNestedClones(PooledObject& parked);
  void Clear();
};

template <class T>
T* PoolsManager::InstantiatePrefab(const T& prefab, engine::Transform* parent,
                                   const engine::Vector3& position,
                                   const engine::Quaternion& rotation, bool startActive) {
  if (auto* pooled = prefab.gameObject().template GetComponent<PooledObject>()) {
    if (engine::Ref<PoolsManager> manager = Instance()) {
      PooledObject& clone =
          manager->GetObjectFromPrefab(*pooled, parent, position, rotation, startActive);
      return clone.gameObject().template GetComponent<T>();
    }
    engine::Log::Warning(
        "Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene");
  }
  T& clone = engine::Instantiate(prefab, parent);
  clone.transform().SetLocalPositionAndRotation(position, rotation);
  clone.gameObject().SetActive(startActive);
  return &clone;
}

}  // namespace game
