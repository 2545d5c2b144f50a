#pragma once
// Behaviour: a component with an `enabled` switch and the engine's callbacks.
//
// Lifecycle (the order every engine module and game component can rely on):
//  - Awake: once, when the object is first active in the hierarchy (at AddComponent or
//    Instantiate if it already is), even if the behaviour is disabled.
//  - OnEnable: each time it becomes enabled and active in the hierarchy; right after Awake.
//  - Start: once, before the first FixedUpdate or Update it receives.
//  - FixedUpdate / Update / LateUpdate: every fixed step / frame while enabled and active,
//    in creation order. Only types that override them are called.
//  - OnDisable: each time it stops being enabled and active (disabled, object deactivated,
//    or about to be destroyed).
//  - OnDestroy: once, when destroyed, if Awake ran.
//  Activation runs parent first, then children in sibling order; each object runs Awake then
//  OnEnable component by component. Destruction runs OnDisable parent first, then OnDestroy
//  children first. Routines are stopped when the object is deactivated or destroyed (not when
//  the behaviour is merely disabled).
//  An exception escaping any callback is logged as an error with the behaviour as context
//  and the frame goes on.

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class Collider;
class Routine;
class Scene;

// Identifies a running routine for StopRoutine. Empty when the routine could not start.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, on an object active in the hierarchy, and OnEnable has run.
  bool isActiveAndEnabled() const { return enableCalled_; }

  // Whether the engine calls this behaviour's FixedUpdate, Update and LateUpdate (true by
  // default; independent of `enabled`, no OnEnable/OnDisable). A behaviour with nothing to do
  // for a while switches them off instead of returning early every frame, and on again when
  // it has work: it keeps its place in the order of calls, and a switch made during a loop
  // over a list takes effect when the loop reaches it.
  bool tickEnabled() const { return tickEnabled_; }
  void SetTickEnabled(bool value);

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Callbacks; all optional. Public so that the type record can see which ones a type
  // overrides; only the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Behaviour() = default;

 private:
  friend class GameObject;
  friend class Scene;

  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool tickEnabled_ = true;
  // Positions in the scene's lists (all, fixed, update, late); -1 when not listed.
  int32_t listIndex_[4] = {-1, -1, -1, -1};
};

}  // namespace engine
