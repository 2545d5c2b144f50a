#include "game/foundation/PoolsManager.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace game {

using engine::GameObject;
using engine::Ref;

void PreloadPrefab::Reflect(engine::Fields<PreloadPrefab>& f) {
  f("prefab", &PreloadPrefab::prefab);
  f("preloadCount", &PreloadPrefab::preloadCount);
}

void RoundPrefab::Reflect(engine::Fields<RoundPrefab>& f) {
  f("prefab", &RoundPrefab::prefab);
  f("count", &RoundPrefab::count);
}

void PoolsManager::Reflect(engine::Fields<PoolsManager>& f) {
  f("poolsContainer", &PoolsManager::poolsContainer);
  f("preloadPrefabs", &PoolsManager::preloadPrefabs);
  f("roundPrefabs", &PoolsManager::roundPrefabs);
}

// ---- static entry points ----

void PoolsManager::ReleaseObject(GameObject& obj) {
  auto* pooled = obj.GetComponent<PooledObject>();
  Ref<PoolsManager> manager = Instance();
  if (pooled != nullptr && pooled->PoolId() != -1 && manager) {
    manager->ReleaseObject(*pooled);
  } else {
    engine::Destroy(obj);
  }
}

void PoolsManager::ReleasePooledObject(PooledObject& pooledObject) {
  Ref<PoolsManager> manager = Instance();
  if (!manager || pooledObject.PoolId() == -1) {
    engine::Destroy(pooledObject.gameObject());
  } else {
    manager->ReleaseObject(pooledObject);
  }
}

void PoolsManager::ReleaseAllPooledChildren(engine::Transform& parent) {
  // A snapshot: releasing moves clones out from under `parent`.
  std::vector<Ref<PooledObject>> found;
  for (PooledObject* p : parent.gameObject().GetComponentsInChildren<PooledObject>(true)) {
    found.emplace_back(p);
  }
  for (auto& p : found) {
    if (p && p->Used()) ReleasePooledObject(*p);
  }
}

engine::Routine PoolsManager::DelayReleaseObject(GameObject& go, float delay) {
  Ref<GameObject> target = &go;
  co_await engine::Seconds(delay);
  if (target) ReleaseObject(*target);
  co_await engine::NextFrame();
}

// ---- pools ----

int32_t PoolsManager::GetPrefabPoolId(const PooledObject& prefab) {
  return prefab.gameObject().GetInstanceID();
}

Pool& PoolsManager::GetPoolFromPrefab(PooledObject& prefab) {
  const int32_t id = GetPrefabPoolId(prefab);
  auto [it, created] = pools.try_emplace(id);
  if (created) {
    it->second.id = id;
    it->second.prefab = &prefab;
  }
  return it->second;
}

Pool* PoolsManager::GetPoolId(int32_t poolId) {
  auto it = pools.find(poolId);
  return it != pools.end() ? &it->second : nullptr;
}

PooledObject& PoolsManager::InstantiateObjectForPool(Pool& pool, PooledObject& prefab,
                                                     engine::Transform* parent, bool startActive) {
  // The clone is born in the requested state: the template is switched for the cloning.
  GameObject& templateObject = prefab.gameObject();
  const bool templateActive = templateObject.activeSelf();
  if (templateActive != startActive) templateObject.SetActive(startActive);
  PooledObject& clone = engine::Instantiate(prefab, parent);
  if (templateActive != startActive) templateObject.SetActive(templateActive);

  clone.AddToPool(pool.id);
  // Written into the clone's own name, whose storage (the template's name and "(Clone)") holds it.
  fmt::memory_buffer name;
  fmt::format_to(std::back_inserter(name), "{}_{}", templateObject.name(), pool.totalObjectsCount);
  clone.gameObject().SetName(std::string_view(name.data(), name.size()));
  pool.usedObjets.insert(clone);
  ++pool.totalObjectsCount;
  return clone;
}

void PoolsManager::GrowPool(Pool& pool, PooledObject& prefab, int32_t num) {
  for (int32_t i = 0; i < num; ++i) {
    PooledObject& clone = InstantiateObjectForPool(pool, prefab, poolsContainer.Get(), false);
    ReleaseObject(clone);
  }
}

PooledObject& PoolsManager::GetObjectFromPrefab(PooledObject& prefab, engine::Transform* parent,
                                                const engine::Vector3& position,
                                                const engine::Quaternion& rotation,
                                                bool startActive) {
  Pool& pool = GetPoolFromPrefab(prefab);
  // A free clone destroyed behind the pool's back (already reported when it went) is skipped.
  while (!pool.freeObjects.empty() && !pool.freeObjects.front()) pool.freeObjects.pop_front();

  PooledObject* clone = nullptr;
  if (pool.freeObjects.empty()) {
    clone = &InstantiateObjectForPool(pool, prefab, parent, startActive);
  } else {
    clone = pool.freeObjects.front().Get();
    pool.freeObjects.pop_front();
    pool.usedObjets.insert(*clone);
    clone->transform().SetParent(parent, false);
  }
  clone->transform().SetLocalPositionAndRotation(position, rotation);
  clone->gameObject().SetActive(startActive);
  clone->Use();
  return *clone;
}

void PoolsManager::ReleaseObject(PooledObject& pooledObject) {
  if (!pooledObject.Used()) {
    engine::Log::Warning("Releasing a non used object", &pooledObject);
    return;
  }
  Pool* pool = GetPoolId(pooledObject.PoolId());
  if (pool == nullptr) {
    engine::Log::Warning("Releasing used object but no pool found");
    return;
  }
  pool->usedObjets.erase(pooledObject);
  pool->freeObjects.push_back(Ref<PooledObject>(&pooledObject));
  pooledObject.gameObject().SetActive(false);
  pooledObject.transform().SetParent(poolsContainer.Get(), false);
  pooledObject.Release();
  ReleaseNestedClones(pooledObject);
}

void PoolsManager::ReleaseNestedClones(PooledObject& parked) {
  // Clones still handed out below an object that went back (a sound cut short with its
  // effect) would wait there, lost to their own pools, until the parent is handed out again;
  // an effect parked longer than its sound kept piling them up. They go back with it. The
  // list is shared by nested calls, so a warm pool still takes back without allocating.
  static std::vector<Ref<PooledObject>> scratch;
  const std::size_t begin = scratch.size();
  parked.gameObject().ForEachComponentInChildren<PooledObject>(true, [&](PooledObject& p) {
    if (&p != &parked && p.PoolId() >= 0 && p.Used()) scratch.emplace_back(&p);
  });
  const std::size_t end = scratch.size();
  for (std::size_t i = begin; i < end; ++i) {
    Ref<PooledObject> nested = scratch[i];  // a copy: nested calls may grow the list
    if (nested && nested->Used()) ReleaseObject(*nested);
  }
  scratch.resize(begin);
}

void PoolsManager::PrepareForRound() {
  engine::Scene& scene = gameObject().scene();
  for (const RoundPrefab& entry : roundPrefabs) {
    if (!entry.prefab || entry.count <= 0) continue;
    engine::GameObject& prefab = *entry.prefab;
    auto count = static_cast<std::size_t>(entry.count);
    if (auto* pooled = prefab.GetComponent<PooledObject>()) {
      // A pool hands out its free clones first; only the ones beyond them are made.
      Pool& pool = GetPoolFromPrefab(*pooled);
      const std::size_t free = pool.freeObjects.size();
      pool.freeObjects.reserve(std::max(count, free + pool.usedObjets.size()));
      pool.usedObjets.reserve(std::max(count, free + pool.usedObjets.size()));
      count = count > free ? count - free : 0;
    }
    scene.PrepareClones(prefab, count);
  }
}

void PoolsManager::SaveCurrentToPreloading() {
  preloadPrefabs.clear();
  for (const auto& [id, pool] : pools) {
    preloadPrefabs.push_back(PreloadPrefab{pool.prefab, pool.totalObjectsCount});
  }
}

void PoolsManager::Clear() {
  for (auto& [id, pool] : pools) {
    auto drop = [](const Ref<PooledObject>& clone) {
      if (!clone) return;
      clone->RemoveFromPool();
      engine::Destroy(clone->gameObject());
    };
    for (const auto& clone : pool.freeObjects) drop(clone);
    for (const auto& clone : pool.usedObjets) drop(clone);
    pool.totalObjectsCount = 0;
    pool.freeObjects.clear();
    pool.usedObjets.clear();
  }
}

void PoolsManager::AwakeInstance() {
  pools.clear();
  for (const PreloadPrefab& preload : preloadPrefabs) {
    PooledObject& prefab = *preload.prefab;  // a missing template is broken authored data
    GrowPool(GetPoolFromPrefab(prefab), prefab, preload.preloadCount);
  }
}

void PoolsManager::OnDestroy() { Clear(); }

void PoolsManager::OnApplicationQuit() { Clear(); }

}  // namespace game
