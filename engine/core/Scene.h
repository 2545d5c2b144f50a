#pragma once
// Scene: owns GameObjects, runs their callbacks in creation order, defers destruction to the
// end of the frame, and holds the routines and the modules' systems of its objects.
//
// An asset scene (Kind::Asset) holds templates (prefabs): its objects get no callbacks, are
// never updated, rendered or simulated; they exist to be cloned with Instantiate.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSystem.h"

namespace engine {

namespace detail {
struct PreparedClone;
}  // namespace detail

class Scene {
 public:
  enum class Kind { Runtime, Asset };

  explicit Scene(std::string name = "Scene", Kind kind = Kind::Runtime);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool isAssetScene() const { return kind_ == Kind::Asset; }
  // False while nobody sees this scene's frames (an engine that does not render): systems may
  // then skip work whose only effect is what gets drawn, such as posing figures.
  bool presented() const { return presented_; }
  void SetPresented(bool presented) { presented_ = presented; }

  GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  std::vector<GameObject*> rootGameObjects() const;
  std::size_t objectCount() const { return objects_.size(); }
  // A root object by name, or a slash path from a root ("Course/Section/Start").
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // Deferred to the end of the frame, after `delay` seconds of game time. Destroying a
  // GameObject destroys its children and components.
  void Destroy(Object& object, float delay = 0.0f);
  void DestroyImmediate(Object& object);

  template <class S>
  S& GetOrAddSystem();
  template <class S>
  S* GetSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  RoutineScheduler& routines() { return routines_; }

  // Clones built ahead of time. PrepareClones builds clones of `original` until `count` wait:
  // every object and component made and every field copied, but kept outside the scene, with
  // no place in its lists, no callbacks and no instance ids yet. Instantiate of `original`
  // into this scene then hands out one of them instead of building, and enters it where a
  // clone built on the spot would enter: the same instance ids, the same places in the
  // object and behaviour lists, woken at the same moment. The building and its heap traffic
  // move out of play and no result changes. A prepared clone copies its original as it was
  // when prepared: prepare templates that stay as they are, or drop and prepare again after
  // changing one.
  void PrepareClones(const GameObject& original, std::size_t count);
  std::size_t preparedCount(const GameObject& original) const;
  void DropPreparedClones();
  // Instantiate's side: takes a prepared clone of `original` and enters it into the scene
  // under `parent`, still inactive; nullptr when none is prepared. `wantedClone` is set to
  // the clone of `wanted` (a component of `original`), when given.
  GameObject* EnterPreparedClone(const GameObject& original, Transform* parent,
                                 const Component* wanted, Object*& wantedClone);

  // The player loop (called by Engine::Step).
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void ProcessDestroys();
  // Calls fn(Behaviour&) on every behaviour of active objects, in creation order, guarded.
  template <class Fn>
  void Broadcast(const char* callbackName, Fn&& fn);

  // The scene new objects go to by default.
  static Scene* Active() { return active_; }
  static void SetActive(Scene* scene) { active_ = scene; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;
  enum List { kAll = 0, kFixed = 1, kUpdate = 2, kLate = 3 };

  void AddBehaviour(Behaviour& behaviour);
  void RemoveBehaviour(Behaviour& behaviour);
  void QueueStart(Behaviour& behaviour);
  void AddRoot(Transform& root);
  void RemoveRoot(Transform& root);
  void DestroyGameObjectNow(GameObject& go);
  void DestroyComponentNow(Component& component);
  void DeleteHierarchy(GameObject& go);
  void SetTicking(Behaviour& behaviour, bool ticking);
  void RunList(List list, void (Behaviour::*callback)(), const char* name);
  void CompactLists();
  static constexpr std::size_t kNotInScene = static_cast<std::size_t>(-1);

  std::string name_;
  Kind kind_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  // A list entry carries the behaviour's tick switch so that the loops skip sleeping
  // behaviours without touching them.
  struct Entry {
    Behaviour* behaviour;  // nullptr once removed (until the list is compacted)
    bool ticking;
  };
  std::vector<Entry> lists_[4];
  std::size_t holes_[4] = {};  // removed entries not yet closed up
  bool listsDirty_ = false;
  std::vector<Ref<Behaviour>> pendingStart_;
  struct PendingDestroy {
    Ref<Object> object;
    double time;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<Ref<Object>> due_;  // the destroys being carried out, reused each frame
  std::deque<std::vector<GameObject*>> destroyOrders_;  // per nesting level of destroys
  std::size_t destroyDepth_ = 0;
  RoutineScheduler routines_;
  // Prepared clones by original, each list handed out from its back.
  std::unordered_map<const GameObject*, std::vector<std::unique_ptr<detail::PreparedClone>>>
      prepared_;
  // While a clone is being prepared, where the objects it makes go instead of the scene.
  std::vector<std::unique_ptr<GameObject>>* preparing_ = nullptr;
  std::vector<std::unique_ptr<SceneSystem>> systems_;  // in creation order, for the hooks
  // Indexed by SystemSlot<S>(): look-ups run every query, so they compare no type names.
  std::vector<SceneSystem*> systemBySlot_;
  static uint32_t NextSystemSlot();
  template <class S>
  static uint32_t SystemSlot() {
    static const uint32_t slot = NextSystemSlot();
    return slot;
  }
  bool closing_ = false;
  bool presented_ = true;
  static inline Scene* active_ = nullptr;
};

// Shorthands on the object's own scene.
void Destroy(Object& object, float delay = 0.0f);
void DestroyImmediate(Object& object);

// ---- templates ----

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (Transform* root : roots_) {
    if (T* found = root->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> result;
  for (Transform* root : roots_) {
    auto part = root->gameObject().GetComponentsInChildren<T>(includeInactive);
    result.insert(result.end(), part.begin(), part.end());
  }
  return result;
}

template <class S>
S& Scene::GetOrAddSystem() {
  if (S* existing = GetSystem<S>()) return *existing;
  auto system = std::make_unique<S>(*this);
  S& ref = *system;
  const uint32_t slot = SystemSlot<S>();
  if (systemBySlot_.size() <= slot) systemBySlot_.resize(slot + 1, nullptr);
  systemBySlot_[slot] = &ref;
  systems_.push_back(std::move(system));
  return ref;
}

template <class S>
S* Scene::GetSystem() const {
  const uint32_t slot = SystemSlot<S>();
  return slot < systemBySlot_.size() ? static_cast<S*>(systemBySlot_[slot]) : nullptr;
}

template <class Fn>
void Scene::Broadcast(const char* callbackName, Fn&& fn) {
  auto& all = lists_[kAll];
  for (std::size_t i = 0; i < all.size(); ++i) {
    Behaviour* b = all[i].behaviour;
    if (b == nullptr || !b->gameObject().activeInHierarchy()) continue;
    detail::Guarded(callbackName, b, [&] { fn(*b); });
  }
}

}  // namespace engine
