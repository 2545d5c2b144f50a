#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/PreparedClone.h"
#include "engine/core/Time.h"

namespace engine {

Scene::Scene(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}

Scene::~Scene() {
  closing_ = true;
  for (auto& system : systems_) system->SceneClosing();
  routines_.StopAllRoutines();
  // Objects first: their OnDisable/OnDestroy may still talk to the systems.
  while (!roots_.empty()) {
    GameObject& root = roots_.back()->gameObject();
    root.destroying_ = false;  // even one caught mid-destroy by an exception goes now
    DestroyGameObjectNow(root);
  }
  // Clones prepared and never handed out: they never woke and were never in a list.
  prepared_.clear();
  // In creation order; a system's destructor still finds the ones not yet gone.
  for (auto& system : systems_) {
    for (SceneSystem*& slot : systemBySlot_) {
      if (slot == system.get()) slot = nullptr;
    }
    system.reset();
  }
  systems_.clear();
  if (active_ == this) active_ = nullptr;
}

uint32_t Scene::NextSystemSlot() {
  static uint32_t next = 0;
  return next++;
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  SB_ASSERT(parent == nullptr || &parent->gameObject().scene() == this,
            "parent belongs to another scene");
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& go = *owned;
  if (preparing_ != nullptr) {
    // A clone built ahead of time: kept aside until Instantiate hands it out.
    go.sceneIndex_ = kNotInScene;
    preparing_->push_back(std::move(owned));
  } else {
    go.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
  }

  auto transform = std::make_unique<Transform>();
  Transform& t = *transform;
  t.gameObject_ = &go;
  t.transform_ = &t;
  t.type_ = &TypeOf<Transform>();
  go.transform_ = &t;
  go.components_.push_back(std::move(transform));
  if (parent != nullptr) {
    t.parent_ = parent;
    parent->children_.push_back(&t);
    go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  } else if (preparing_ == nullptr) {
    roots_.push_back(&t);
  }
  return go;
}

std::vector<GameObject*> Scene::rootGameObjects() const {
  std::vector<GameObject*> result;
  result.reserve(roots_.size());
  for (Transform* t : roots_) result.push_back(&t->gameObject());
  return result;
}

GameObject* Scene::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* root : roots_) {
    if (root->name() != head) continue;
    if (slash == std::string_view::npos) return &root->gameObject();
    if (Transform* t = root->Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void Scene::AddRoot(Transform& root) { roots_.push_back(&root); }
void Scene::RemoveRoot(Transform& root) { std::erase(roots_, &root); }

// ---- behaviour lists ----

void Scene::AddBehaviour(Behaviour& b) {
  auto add = [&](List list) {
    b.listIndex_[list] = static_cast<int32_t>(lists_[list].size());
    lists_[list].push_back({&b, b.tickEnabled_});
  };
  add(kAll);
  const uint32_t calls = b.type().callbacks;
  if (calls & kCallsFixedUpdate) add(kFixed);
  if (calls & kCallsUpdate) add(kUpdate);
  if (calls & kCallsLateUpdate) add(kLate);
}

void Scene::RemoveBehaviour(Behaviour& b) {
  for (int list = 0; list < 4; ++list) {
    if (b.listIndex_[list] >= 0) {
      lists_[list][static_cast<std::size_t>(b.listIndex_[list])] = {nullptr, false};
      b.listIndex_[list] = -1;
      ++holes_[list];
      listsDirty_ = true;
    }
  }
}

void Scene::CompactLists() {
  auto removed = [](const Entry& e) { return e.behaviour == nullptr; };
  for (int list = 0; list < 4; ++list) {
    auto& v = lists_[list];
    // The loops step over gaps; closing them moves every later behaviour and writes its new
    // index, so a list waits until a quarter of it is gaps. Entries before the first gap keep
    // their places and their indices.
    if (holes_[list] == 0 || holes_[list] * 4 < v.size()) continue;
    const auto gap = std::find_if(v.begin(), v.end(), removed);
    const auto first = static_cast<std::size_t>(gap - v.begin());
    v.erase(std::remove_if(gap, v.end(), removed), v.end());
    for (std::size_t i = first; i < v.size(); ++i) {
      v[i].behaviour->listIndex_[list] = static_cast<int32_t>(i);
    }
    holes_[list] = 0;
  }
  listsDirty_ = false;
}

void Scene::SetTicking(Behaviour& b, bool ticking) {
  for (int list = kFixed; list <= kLate; ++list) {
    if (b.listIndex_[list] >= 0) {
      lists_[list][static_cast<std::size_t>(b.listIndex_[list])].ticking = ticking;
    }
  }
}

void Scene::QueueStart(Behaviour& b) {
  if (b.startQueued_) return;
  b.startQueued_ = true;
  pendingStart_.emplace_back(&b);
}

void Scene::RunPendingStarts() {
  // Index loop: a Start may create behaviours that queue their own Start.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i].Get();
    if (b == nullptr) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->enableCalled_) continue;  // queued again when next enabled
    b->started_ = true;
    detail::Guarded("Start", b, [b] { b->Start(); });
  }
  pendingStart_.clear();
}

void Scene::RunList(List list, void (Behaviour::*callback)(), const char* name) {
  auto& v = lists_[list];
  // Behaviours added during the loop are appended; they have not started, so they wait.
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Entry e = v[i];      // a copy: callbacks may grow the list
    if (!e.ticking) continue;  // asleep, or removed
    Behaviour* b = e.behaviour;
    if (b->started_ && b->enableCalled_) {
      detail::Guarded(name, b, [b, callback] { (b->*callback)(); });
    }
  }
}

void Scene::RunFixedUpdate() { RunList(kFixed, &Behaviour::FixedUpdate, "FixedUpdate"); }
void Scene::RunUpdate() { RunList(kUpdate, &Behaviour::Update, "Update"); }
void Scene::RunLateUpdate() { RunList(kLate, &Behaviour::LateUpdate, "LateUpdate"); }

// ---- destruction ----

void Scene::Destroy(Object& object, float delay) {
  destroys_.push_back({Ref<Object>(&object), Time::timeAsDouble() + std::max(0.0f, delay)});
}

void Scene::ProcessDestroys() {
  const double now = Time::timeAsDouble();
  // OnDestroy may queue more destroys; those that are due go in this same pass.
  // `due_` keeps its capacity from frame to frame; nothing below re-enters this loop.
  for (bool again = true; again;) {
    again = false;
    due_.clear();
    std::erase_if(destroys_, [&](const PendingDestroy& d) {
      if (d.time > now) return false;
      due_.push_back(d.object);
      return true;
    });
    for (std::size_t i = 0; i < due_.size(); ++i) {
      if (Object* o = due_[i].Get()) {
        DestroyImmediate(*o);
        again = true;
      }
    }
  }
  due_.clear();
  if (listsDirty_) CompactLists();
}

void Scene::DestroyImmediate(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    SB_ASSERT(&go->scene() == this, "object of another scene");
    DestroyGameObjectNow(*go);
  } else if (auto* t = dynamic_cast<Transform*>(&object)) {
    Log::Error("Can't destroy the Transform of '" + t->name() + "'; destroy its GameObject instead",
               t);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    DestroyComponentNow(*c);
  } else {
    Log::Error("Destroy: '" + object.name() + "' is not an object of a scene", &object);
  }
}

namespace {
// Appends a hierarchy children first (post-order).
void PostOrder(GameObject& go, std::vector<GameObject*>& out) {
  for (Transform* child : go.transform().children()) PostOrder(child->gameObject(), out);
  out.push_back(&go);
}
}  // namespace

void Scene::DestroyGameObjectNow(GameObject& go) {
  if (go.destroying_) return;
  // The hierarchy as it stands now, children first. Every object in it is marked as going, so
  // a callback below that destroys one of them again returns at once and none is deleted
  // before the unlinking at the end. The lists are kept per nesting level (a callback may
  // destroy another hierarchy) and keep their capacity.
  if (destroyDepth_ == destroyOrders_.size()) destroyOrders_.emplace_back();
  std::vector<GameObject*>& order = destroyOrders_[destroyDepth_];
  struct Level {
    std::size_t& depth;
    explicit Level(std::size_t& d) : depth(d) { ++depth; }
    ~Level() { --depth; }
  } level(destroyDepth_);
  order.clear();
  PostOrder(go, order);
  for (GameObject* g : order) g->destroying_ = true;
  const bool runtime = !isAssetScene();

  // OnDisable parent first, as a deactivation would.
  if (runtime && go.activeInHierarchy_) {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      GameObject& g = **it;
      if (!g.activeInHierarchy_) continue;
      for (auto& c : g.components_) {
        if (auto* b = detail::AsBehaviour(c.get())) {
          routines_.StopAll(*b);
          GameObject::DisableBehaviour(*b);
        }
      }
    }
  }
  // OnDestroy children first, for behaviours that woke.
  if (runtime) {
    for (GameObject* g : order) {
      for (auto& c : g->components_) {
        if (auto* b = detail::AsBehaviour(c.get()); b != nullptr && b->awoken_) {
          routines_.StopAll(*b);
          detail::Guarded("OnDestroy", b, [b] { b->OnDestroy(); });
        }
      }
    }
  }
  order.clear();
  // Unlink and delete.
  Transform& t = go.transform();
  if (t.parent_ != nullptr) {
    t.parent_->RemoveChild(t);
    t.parent_ = nullptr;
  } else {
    RemoveRoot(t);
  }
  DeleteHierarchy(go);
}

void Scene::DeleteHierarchy(GameObject& go) {
  for (Transform* child : go.transform().children_) {
    child->parent_ = nullptr;
    DeleteHierarchy(child->gameObject());
  }
  go.transform().children_.clear();
  for (auto& c : go.components_) {
    if (auto* b = detail::AsBehaviour(c.get())) RemoveBehaviour(*b);
  }
  // Swap-remove from the object list; the unique_ptr deletes the object.
  const std::size_t index = go.sceneIndex_;
  SB_ASSERT(objects_[index].get() == &go, "scene index out of sync");
  if (index + 1 != objects_.size()) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->sceneIndex_ = index;
  }
  objects_.pop_back();
}

void Scene::DestroyComponentNow(Component& component) {
  GameObject& go = component.gameObject();
  if (auto* b = detail::AsBehaviour(&component); b != nullptr && !isAssetScene()) {
    routines_.StopAll(*b);
    GameObject::DisableBehaviour(*b);
    if (b->awoken_) detail::Guarded("OnDestroy", b, [b] { b->OnDestroy(); });
    RemoveBehaviour(*b);
  }
  std::erase_if(go.components_, [&](const auto& c) { return c.get() == &component; });
}

void Destroy(Object& object, float delay) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    go->scene().Destroy(object, delay);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    c->gameObject().scene().Destroy(object, delay);
  } else {
    Log::Error("Destroy: '" + object.name() + "' is not an object of a scene", &object);
  }
}

void DestroyImmediate(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    go->scene().DestroyImmediate(object);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    c->gameObject().scene().DestroyImmediate(object);
  } else {
    Log::Error("DestroyImmediate: '" + object.name() + "' is not an object of a scene", &object);
  }
}

}  // namespace engine
