#pragma once
// Instantiate: deep clone of a GameObject hierarchy (a prefab kept in the asset scene, or any
// live object). Every component is re-created by type and its reflected fields copied; Ref
// fields that point inside the cloned hierarchy are remapped to the clone, others are kept.
// Run-time state that is not reflected starts fresh. The clone keeps the original's local
// values under `parent`; it wakes (Awake, OnEnable) only once fully built, if active.
//
//   GameObject& plank = engine::Instantiate(*plankPrefab, &stackRoot);
//   Runner& r = engine::Instantiate(*runnerPrefab.GetComponent<Runner>(), nullptr);

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// The clone goes to the parent's scene, else to the active scene.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// Same, then sets the clone's world position and rotation.
GameObject& Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

// Clones the component's object and returns the matching component of the clone.
template <class T>
T& Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false);

namespace detail {
// The clone of `component` inside the clone of its hierarchy.
Component& InstantiateComponent(const Component& component, Transform* parent,
                                bool worldPositionStays);
}  // namespace detail

template <class T>
T& Instantiate(const T& component, Transform* parent, bool worldPositionStays) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T&>(detail::InstantiateComponent(component, parent, worldPositionStays));
}

}  // namespace engine
