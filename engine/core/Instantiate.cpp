#include "engine/core/Instantiate.h"

#include <stdexcept>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/PreparedClone.h"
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
  remap.Add(&original, &clone);
  clone.ReserveComponents(original.components().size());
  clone.transform().ReserveChildren(original.transform().children().size());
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
    remap.Add(component.get(), made);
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

// What a clone is built with, kept between clones so that building one asks the heap for no
// bookkeeping. Per thread (content may be built off the main thread); a clone started while
// another is being built, which no component does today, gets lists of its own.
struct CloneScratch {
  CloneRemap remap;
  std::vector<ClonePair> pairs;
  bool busy = false;
};

// Clones `original` and returns the clone of `wanted` (a component of the hierarchy, or the
// root object itself when nullptr).
Object& CloneHierarchy(const GameObject& original, Transform* parent, bool worldPositionStays,
                       const Pose* pose, const Component* wanted) {
  Scene* scene = parent != nullptr ? &parent->gameObject().scene() : Scene::Active();
  if (scene == nullptr) {
    if (original.scene().isAssetScene()) {
      throw std::logic_error("Instantiate: no active scene to put the clone in");
    }
    scene = &original.scene();
  }
  thread_local CloneScratch kept;
  CloneScratch own;
  CloneScratch& scratch = kept.busy ? own : kept;
  scratch.busy = true;
  struct Release {
    CloneScratch& s;
    ~Release() {
      s.remap.Clear();
      s.pairs.clear();
      s.busy = false;
    }
  } release{scratch};

  Object* wantedClone = nullptr;
  GameObject* ready = scene->EnterPreparedClone(original, parent, wanted, wantedClone);
  if (ready == nullptr) {
    ready = &BuildSkeleton(original, *scene, parent, scratch.remap, scratch.pairs, true);
    scratch.remap.Seal();
    for (const ClonePair& p : scratch.pairs) CopyComponent(*p.original, *p.clone, scratch.remap);
    ready->SetName(original.name() + "(Clone)");
    if (wanted != nullptr) wantedClone = scratch.remap.Find(wanted);
  }
  GameObject& clone = *ready;
  Object* result = &clone;
  if (wanted != nullptr) {
    result = wantedClone;
    if (result == nullptr) throw std::out_of_range("Instantiate: the component was not cloned");
  }
  if (pose != nullptr) {
    clone.transform().SetPositionAndRotation(pose->position, pose->rotation);
  } else if (worldPositionStays) {
    clone.transform().SetPositionAndRotation(original.transform().position(),
                                             original.transform().rotation());
  }
  clone.SetActive(original.activeSelf());
  return *result;
}

}  // namespace

// ---- clones prepared ahead of time ----

void Scene::PrepareClones(const GameObject& original, std::size_t count) {
  if (isAssetScene() || preparing_ != nullptr) return;
  auto& ready = prepared_[&original];
  std::vector<ClonePair> pairs;
  while (ready.size() < count) {
    auto clone = std::make_unique<detail::PreparedClone>();
    preparing_ = &clone->objects;
    Object::OpenIdLog(clone->made);
    struct Close {
      Scene& scene;
      ~Close() {
        Object::CloseIdLog();
        scene.preparing_ = nullptr;
      }
    } close{*this};
    pairs.clear();
    // As CloneHierarchy builds one, minus the placing and the waking.
    GameObject& root = BuildSkeleton(original, *this, nullptr, clone->remap, pairs, true);
    clone->remap.Seal();
    for (const ClonePair& p : pairs) CopyComponent(*p.original, *p.clone, clone->remap);
    root.SetName(original.name() + "(Clone)");
    ready.push_back(std::move(clone));
  }
}

std::size_t Scene::preparedCount(const GameObject& original) const {
  const auto it = prepared_.find(&original);
  return it != prepared_.end() ? it->second.size() : 0;
}

void Scene::DropPreparedClones() { prepared_.clear(); }

GameObject* Scene::EnterPreparedClone(const GameObject& original, Transform* parent,
                                      const Component* wanted, Object*& wantedClone) {
  const auto it = prepared_.find(&original);
  if (it == prepared_.end() || it->second.empty()) return nullptr;
  std::unique_ptr<detail::PreparedClone> clone = std::move(it->second.back());
  it->second.pop_back();
  // What CreateGameObject and AddComponent would have done for a clone built now, in their
  // order: ids as the objects were made, objects in the order they were made, behaviours in
  // the order they were added.
  Object::GiveDeferredIds(clone->made);
  GameObject& root = *clone->objects.front();
  for (auto& owned : clone->objects) {
    GameObject& go = *owned;
    go.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    for (auto& c : go.components_) {
      if (auto* b = detail::AsBehaviour(c.get())) AddBehaviour(*b);
    }
  }
  Transform& t = root.transform();
  if (parent != nullptr) {
    t.parent_ = parent;
    parent->children_.push_back(&t);
  } else {
    roots_.push_back(&t);
  }
  // Nothing has read the clone's world pose since it was built, so its caches are stale and
  // pick up the parent when next read; mark them in case something did.
  if (!t.dirty_ || !t.rotationDirty_) t.MarkDirty();
  wantedClone = wanted != nullptr ? clone->remap.Find(wanted) : nullptr;
  return &root;
}

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return static_cast<GameObject&>(
      CloneHierarchy(original, parent, worldPositionStays, nullptr, nullptr));
}

GameObject& Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  const Pose pose{position, rotation};
  return static_cast<GameObject&>(CloneHierarchy(original, parent, false, &pose, nullptr));
}

namespace detail {
Component& InstantiateComponent(const Component& component, Transform* parent,
                                bool worldPositionStays) {
  return static_cast<Component&>(
      CloneHierarchy(component.gameObject(), parent, worldPositionStays, nullptr, &component));
}
}  // namespace detail

}  // namespace engine
