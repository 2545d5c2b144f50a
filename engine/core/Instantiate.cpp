#include "engine/core/Instantiate.h"

#include <stdexcept>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

struct ClonePair {
  const Component* original;
  Component* clone;
};

// Builds the clone's objects and components (no fields yet), recording original -> clone.
GameObject& BuildSkeleton(const GameObject& original, Scene& scene, Transform* parent,
                          CloneRemap& remap, std::vector<ClonePair>& pairs, bool isRoot) {
  GameObject& clone = scene.CreateGameObject(original.name(), parent);
  // The root is built inactive so nothing wakes before every field is in place.
  clone.SetActive(isRoot ? false : original.activeSelf());
  clone.SetLayer(original.layer());
  remap.map[&original] = &clone;
  for (const auto& component : original.components()) {
    const TypeInfo& type = component->type();
    Component* made = nullptr;
    if (component.get() == &original.transform()) {
      made = type.type == clone.transform().type().type ? &clone.transform()
                                                        : &clone.AddComponent(type);
    } else {
      if (!type.addTo) {
        Log::Error("Instantiate: component type '" + type.name + "' cannot be created; skipped",
                   &original);
        continue;
      }
      made = &clone.AddComponent(type);
    }
    remap.map[component.get()] = made;
    pairs.push_back({component.get(), made});
  }
  for (const Transform* child : original.transform().children()) {
    BuildSkeleton(child->gameObject(), scene, &clone.transform(), remap, pairs, false);
  }
  return clone;
}

void CopyComponent(const Component& from, Component& to, const CloneRemap& remap) {
  const TypeInfo& type = from.type();
  if (type.isTransform) {
    const auto& t = static_cast<const Transform&>(from);
    auto& dst = static_cast<Transform&>(to);
    dst.SetLocalPositionAndRotation(t.localPosition(), t.localRotation());
    dst.SetLocalScale(t.localScale());
  }
  if (type.isBehaviour) {
    static_cast<Behaviour&>(to).SetEnabled(static_cast<const Behaviour&>(from).enabled());
  }
  if (type.hasReflect && !type.fieldsBuilt) {
    static std::unordered_set<const TypeInfo*> warned;
    if (warned.insert(&type).second) {
      Log::Error("Instantiate: type '" + type.name +
                 "' has reflected fields but was never registered (RegisterType); its fields "
                 "are not copied");
    }
    return;
  }
  CopyFields(type, from, to, remap);
}

struct Pose {
  Vector3 position;
  Quaternion rotation;
};

GameObject& CloneHierarchy(const GameObject& original, Transform* parent, bool worldPositionStays,
                           const Pose* pose, CloneRemap& remap) {
  Scene* scene = parent != nullptr ? &parent->gameObject().scene() : Scene::Active();
  if (scene == nullptr) {
    if (original.scene().isAssetScene()) {
      throw std::logic_error("Instantiate: no active scene to put the clone in");
    }
    scene = &original.scene();
  }
  std::vector<ClonePair> pairs;
  GameObject& clone = BuildSkeleton(original, *scene, parent, remap, pairs, true);
  for (const ClonePair& p : pairs) CopyComponent(*p.original, *p.clone, remap);
  if (pose != nullptr) {
    clone.transform().SetPositionAndRotation(pose->position, pose->rotation);
  } else if (worldPositionStays) {
    clone.transform().SetPositionAndRotation(original.transform().position(),
                                             original.transform().rotation());
  }
  clone.SetName(original.name() + "(Clone)");
  clone.SetActive(original.activeSelf());
  return clone;
}

}  // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  CloneRemap remap;
  return CloneHierarchy(original, parent, worldPositionStays, nullptr, remap);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  CloneRemap remap;
  const Pose pose{position, rotation};
  return CloneHierarchy(original, parent, false, &pose, remap);
}

namespace detail {
Component& InstantiateComponent(const Component& component, Transform* parent,
                                bool worldPositionStays) {
  CloneRemap remap;
  CloneHierarchy(component.gameObject(), parent, worldPositionStays, nullptr, remap);
  return *static_cast<Component*>(remap.map.at(&component));
}
}  // namespace detail

}  // namespace engine
