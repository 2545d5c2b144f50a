/*
 * Forwards a component's name to its GameObject, and a behaviour's switches and routines to its
 * GameObject or scene, where the work is done.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetName(std::string name) { gameObject_->SetName(std::move(name)); }
void Component::SetName(std::string_view name) { gameObject_->SetName(name); }

// Before Awake has run, or on an inactive object, enabling only records the flag;
// ActivateComponent reads it when the object becomes active. Disabling calls OnDisable only if
// OnEnable ran before it.
void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  GameObject& go = gameObject();
  if (go.scene().isAssetScene()) return;
  if (value) {
    if (awoken_ && go.activeInHierarchy() && !go.isDestroying()) GameObject::EnableBehaviour(*this);
  } else {
    GameObject::DisableBehaviour(*this);
  }
}

void Behaviour::SetTickEnabled(bool value) {
  if (tickEnabled_ == value) return;
  tickEnabled_ = value;
  gameObject().scene().SetTicking(*this, value);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return gameObject().scene().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { gameObject().scene().routines().Stop(handle); }

void Behaviour::StopAllRoutines() { gameObject().scene().routines().StopAll(*this); }

}  // namespace engine
