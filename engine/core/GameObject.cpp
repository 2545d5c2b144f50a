/*
 * Carries out adding components, replacing the Transform and switching objects on and off.
 * SetActive leads to PropagateActive, which updates activeInHierarchy_ down the tree and takes
 * each behaviour through ActivateComponent or DisableBehaviour; Attach uses ActivateComponent too,
 * for a component added to an active object. The flags awoken_ and enableCalled_ change before the
 * callback they stand for, so a callback that re-enters this code does not set off the same one
 * again.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : Object(std::move(name)), scene_(&scene) {}

GameObject::~GameObject() {
  // Components go in reverse order of addition, the Transform last.
  while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  Scene* scene = parent != nullptr ? &parent->gameObject().scene() : Scene::Active();
  if (scene == nullptr) throw std::logic_error("GameObject::Create: there is no active scene");
  return scene->CreateGameObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
  SB_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
  layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

// Under an inactive parent only activeSelf_ changes: PropagateActive gets false, finds
// activeInHierarchy_ already false and returns.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  const Transform* parent = transform_->parent();
  PropagateActive(parent == nullptr || parent->gameObject().activeInHierarchy_);
}

Component& GameObject::AddComponent(const TypeInfo& type) {
  // Asking for the exact Transform type already there returns it; another Transform type goes on
  // to addTo, which replaces it.
  if (type.isTransform && transform_->type().type == type.type) return *transform_;
  if (!type.addTo) {
    throw std::invalid_argument("type '" + type.name + "' cannot be added as a component");
  }
  return type.addTo(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component& c = *component;
  // These come first because AsBehaviour below reads the type, and Awake may use the other two.
  c.gameObject_ = this;
  c.transform_ = transform_;
  c.type_ = &type;
  components_.push_back(std::move(component));
  // A clone being prepared ahead of time joins the lists when it is handed out.
  if (auto* b = detail::AsBehaviour(&c);
      b != nullptr && !scene_->isAssetScene() && sceneIndex_ != Scene::kNotInScene) {
    scene_->AddBehaviour(*b);
    if (activeInHierarchy_ && !destroying_) ActivateComponent(c);
  }
  return c;
}

// Hands the old Transform's place in the tree to the new one before deleting it: children, parent,
// and the slot among siblings or roots, so the order is kept.
Transform& GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement,
                                        const TypeInfo& type) {
  Transform& old = *transform_;
  Transform& t = *replacement;
  t.gameObject_ = this;
  t.transform_ = &t;
  t.type_ = &type;
  t.localPosition_ = old.localPosition_;
  t.localRotation_ = old.localRotation_;
  t.localScale_ = old.localScale_;
  t.parent_ = old.parent_;
  t.children_ = std::move(old.children_);
  for (Transform* child : t.children_) child->parent_ = &t;
  if (t.parent_ != nullptr) {
    for (Transform*& sibling : t.parent_->children_) {
      if (sibling == &old) sibling = &t;
    }
  } else if (transform_ != nullptr) {
    for (Transform*& root : scene_->roots_) {
      if (root == &old) root = &t;
    }
  }
  transform_ = &t;
  for (auto& c : components_) c->transform_ = &t;
  // components_[0] is the Transform's slot; this must stay after the last use of old.
  components_[0] = std::move(replacement);  // deletes the old Transform
  t.MarkDirty();
  return t;
}

void GameObject::ActivateComponent(Component& component) {
  auto* b = detail::AsBehaviour(&component);
  if (b == nullptr) return;
  Ref<Behaviour> alive(b);
  if (!b->awoken_) {
    b->awoken_ = true;
    detail::Guarded("Awake", b, [b] { b->Awake(); });
    if (!alive) return;
  }
  // Tested after Awake, which may have changed all three: if it called SetEnabled(false) and then
  // SetEnabled(true), OnEnable has already run and enableCalled_ stops a second call.
  if (b->enabled_ && activeInHierarchy_ && !b->enableCalled_) EnableBehaviour(*b);
}

void GameObject::EnableBehaviour(Behaviour& b) {
  b.enableCalled_ = true;
  detail::Guarded("OnEnable", &b, [&b] { b.OnEnable(); });
  if (!b.started_) b.gameObject().scene_->QueueStart(b);
}

void GameObject::DisableBehaviour(Behaviour& b) {
  // Without an earlier OnEnable there is nothing to pair, so OnDisable is not called.
  if (!b.enableCalled_) return;
  b.enableCalled_ = false;
  detail::Guarded("OnDisable", &b, [&b] { b.OnDisable(); });
}

void GameObject::PropagateActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // An unchanged state here means nothing below changes either, so the walk ends.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (!scene_->isAssetScene() && !destroying_) {
    Ref<GameObject> alive(this);
    // Index loops with liveness checks: callbacks may add or destroy components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      // If a callback flipped this object's state, the nested call has walked the components for
      // the new state, so this walk stops.
      if (!alive || activeInHierarchy_ != now) return;
      if (now) {
        ActivateComponent(*components_[i]);
      } else if (auto* b = detail::AsBehaviour(components_[i].get())) {
        // Stops the routines of a disabled behaviour too, for which DisableBehaviour returns at
        // once.
        scene_->routines().StopAll(*b);
        DisableBehaviour(*b);
      }
    }
    if (!alive) return;
  }
  // Index loop, no snapshot (activation must not allocate): a callback that re-parents a child
  // can at worst make a child be visited twice, which is harmless since the walk is idempotent.
  Ref<GameObject> self(this);
  for (std::size_t i = 0; self && i < transform_->children_.size(); ++i) {
    // Passes the field rather than now, as the last component's callback may have flipped it.
    transform_->children_[i]->gameObject().PropagateActive(activeInHierarchy_);
  }
}

namespace detail {
// With a context the text reads "Exception in Awake of 'Runner': " followed by what; a null
// context leaves out the name.
void LogCallbackException(const char* callbackName, const Object* context, const char* what) {
  std::string text = "Exception in ";
  text += callbackName;
  if (context != nullptr) {
    text += " of '";
    text += context->name();
    text += "'";
  }
  text += ": ";
  text += what;
  Log::Error(text, context);
}
}  // namespace detail

}  // namespace engine
