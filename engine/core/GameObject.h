#pragma once
// GameObject: a named node of the scene with one Transform and any number of components.
// Owned by its Scene; hold it through Ref<GameObject>.
//
//   engine::GameObject& go = scene.CreateGameObject("Runner");
//   auto& body = go.AddComponent<Rigidbody>();
//   go.SetActive(false);                 // OnDisable on its behaviours, routines stopped

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  // Creates a GameObject in the active scene (or in the parent's scene).
  static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  // Destroy has been called and the object goes at the end of the frame (or is going now).
  bool isDestroying() const { return destroying_; }

  template <class T>
  T& AddComponent();
  Component& AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self first, then descendants depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // fn(T&) for each T on this object and its descendants, in the same order; no allocation.
  // fn must not change the hierarchy it walks.
  template <class T, class Fn>
  void ForEachComponentInChildren(bool includeInactive, Fn&& fn) const;
  // Self first, then ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Room for `count` components in all, for a builder that knows how many will come.
  void ReserveComponents(std::size_t count) { components_.reserve(count); }

  // Calls fn(Behaviour&) on every behaviour of this object, guarded: an exception is logged
  // with the behaviour as context and the others still run.
  template <class Fn>
  void ForEachBehaviour(Fn&& fn, const char* callbackName);

 private:
  friend class Scene;
  friend class Transform;
  friend class Behaviour;
  GameObject(Scene& scene, std::string name);

  Component& Attach(std::unique_ptr<Component> component, const TypeInfo& type);
  Transform& ReplaceTransform(std::unique_ptr<Transform> replacement, const TypeInfo& type);
  void PropagateActive(bool parentActive);
  void ActivateComponent(Component& component);
  static void EnableBehaviour(Behaviour& behaviour);
  static void DisableBehaviour(Behaviour& behaviour);
  template <class Visit>
  void VisitHierarchy(bool includeInactive, Visit&& visit) const;
  template <class Visit>
  static bool VisitFrom(const GameObject& go, bool includeInactive, Visit& visit);

  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  std::size_t sceneIndex_ = 0;  // position in the scene's object list
};

// ---- templates ----

namespace detail {
// The component as a T, or nullptr. A component's type record names its exact type, so the
// answer is learnt once per (type, T) and later look-ups compare no type names.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const TypeInfo& type = c->type();
    const uint32_t query = TypeQueryIndex<T>();
    if (query < type.isA.size() && type.isA[query] != 0) {
      return type.isA[query] > 0 ? static_cast<T*>(c) : nullptr;
    }
    T* t = dynamic_cast<T*>(c);
    LearnIsA(type, query, t != nullptr);
    return t;
  } else {
    return dynamic_cast<T*>(c);  // an interface beside Component: a cross-cast
  }
}
inline Behaviour* AsBehaviour(Component* c) {
  return c->type().isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
}
}  // namespace detail

template <class T>
TypeInfo& TypeOf() {
  static TypeInfo& info = []() -> TypeInfo& {
    TypeInfo& t = detail::TypeSlot(typeid(T), typeid(T));
    if (t.name.empty()) t.name = detail::DemangledShortName(typeid(T));
    t.hasReflect = detail::HasReflect<T>;
    if constexpr (std::is_base_of_v<Object, T>) {
      t.fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
      t.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    }
    if constexpr (std::is_base_of_v<Component, T>) {
      t.isComponent = true;
      t.isTransform = std::is_base_of_v<Transform, T>;
      t.isBehaviour = std::is_base_of_v<Behaviour, T>;
      if constexpr (std::is_base_of_v<Behaviour, T>) {
        // A type overrides a callback when &T::X no longer names Behaviour's own.
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
          t.callbacks |= kCallsFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
          t.callbacks |= kCallsUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
          t.callbacks |= kCallsLateUpdate;
      }
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        t.addTo = [](GameObject& go) -> Component& { return go.AddComponent<T>(); };
      }
    } else if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                         !std::is_abstract_v<T>) {
      t.create = [] { return std::unique_ptr<Object>(new T()); };
    }
    return t;
  }();
  return info;
}

template <class T>
T& GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  if constexpr (std::is_base_of_v<Transform, T>) {
    return static_cast<T&>(ReplaceTransform(std::make_unique<T>(), TypeOf<T>()));
  } else {
    return static_cast<T&>(Attach(std::make_unique<T>(), TypeOf<T>()));
  }
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = detail::ComponentAs<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> result;
  for (const auto& c : components_) {
    if (auto* t = detail::ComponentAs<T>(c.get())) result.push_back(t);
  }
  return result;
}

template <class Visit>
void GameObject::VisitHierarchy(bool includeInactive, Visit&& visit) const {
  // Depth first, self before children; `visit` returns false to stop. Recursive rather than
  // with an explicit stack so look-ups never allocate.
  if (!includeInactive && !activeInHierarchy_) return;
  VisitFrom(*this, includeInactive, visit);
}

template <class Visit>
bool GameObject::VisitFrom(const GameObject& go, bool includeInactive, Visit& visit) {
  if (!visit(go)) return false;
  for (const Transform* child : go.transform_->children()) {
    const GameObject& c = child->gameObject();
    if ((includeInactive || c.activeInHierarchy_) && !VisitFrom(c, includeInactive, visit)) {
      return false;
    }
  }
  return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitHierarchy(includeInactive, [&](const GameObject& go) {
    found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> result;
  ForEachComponentInChildren<T>(includeInactive, [&](T& t) { result.push_back(&t); });
  return result;
}

template <class T, class Fn>
void GameObject::ForEachComponentInChildren(bool includeInactive, Fn&& fn) const {
  VisitHierarchy(includeInactive, [&](const GameObject& go) {
    for (const auto& c : go.components_) {
      if (auto* t = detail::ComponentAs<T>(c.get())) fn(*t);
    }
    return true;
  });
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!includeInactive && !go.activeInHierarchy_) continue;
    if (T* found = go.GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class Fn>
void GameObject::ForEachBehaviour(Fn&& fn, const char* callbackName) {
  // Index loop: a callback may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (auto* b = detail::AsBehaviour(components_[i].get())) {
      detail::Guarded(callbackName, b, [&] { fn(*b); });
    }
  }
}

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject().GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject().GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
