#pragma once
// Animator: runs an AnimatorController on its object. It holds the controller's parameters
// (set from code by name or by StringToHash id), steps the state machine once per frame
// (AnimatorSystem, after Update and the routines, before LateUpdate; AnimatePhysics
// animators step in each fixed step), samples the clips of the current state (and of the
// next one during a cross-fade) onto the properties they bind, and fires the clips' events.
//
//   auto& anim = go.AddComponent<engine::Animator>();
//   anim.runtimeAnimatorController = controller;       // an AnimatorController asset
//   anim.SetFloat("RunningSpeed", 4.0f);
//   anim.SetTrigger("Win");
//   if (anim.GetCurrentAnimatorStateInfo(0).IsName("Win")) { ... }
//
// Unknown parameters, or parameters used with the wrong type, log one warning each and are
// ignored (getters return 0 / false). Disabling the animator (or its object) resets its
// parameters and state to the controller's defaults when it is next enabled, unless
// keepAnimatorStateOnDisable.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {

struct AnimatableProperty;

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorStateInfo {
  int shortNameHash = 0;  // StringToHash(state name)
  int fullPathHash = 0;   // StringToHash("Base Layer." + state name)
  int tagHash = 0;
  float normalizedTime = 0.0f;  // whole part: loops done
  float length = 0.0f;          // seconds
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
};

struct AnimatorTransitionInfo {
  float normalizedTime = 0.0f;  // 0..1 through the cross-fade
  float duration = 0.0f;        // seconds
  bool anyState = false;
};

class Animator : public Behaviour {
 public:
  Ref<AnimatorController> runtimeAnimatorController;
  float speed = 1.0f;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool keepAnimatorStateOnDisable = false;

  // CRC-32 of the text (zlib's), as a signed int: "Idle" gives 2081823275.
  static int StringToHash(std::string_view name);

  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  // Also true for a trigger that is set and not yet used.
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);

  // The controller's parameters in their order (empty without a controller).
  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }
  // Throws std::out_of_range past the list.
  const AnimatorControllerParameter& GetParameter(int index) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The destination of the running cross-fade (empty info when there is none).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer = 0) const;
  // Name of the current state ("" without a controller).
  std::string currentStateName() const;

  // Jumps to a state (no cross-fade); an unknown state logs a warning and changes nothing.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
  // Cross-fades from the current state over `seconds`.
  void CrossFadeInFixedTime(std::string_view stateName, float seconds);
  // Rebinds the clips' properties and takes their current values as the defaults again.
  void Rebind();

  // Steps the state machine by deltaTime (times speed) and writes the pose. AnimatorSystem
  // calls this; tests may call it directly.
  void Advance(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Fields<Animator>& f);

 private:
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct StateRun {
    int state = -1;
    float time = 0.0f;  // seconds into the clip, not wrapped
    float prevNormalized = 0.0f;
  };
  struct Bound {
    Ref<Object> target;
    const AnimatableProperty* property = nullptr;
    float rest[4] = {0, 0, 0, 0};
    uint8_t channels = 0;  // bit per channel some clip of the controller animates
  };
  struct CurveRef {
    int bound = -1;
    int channel = 0;
  };
  struct PendingEvent {
    Ref<AnimationClip> clip;
    std::size_t index;
  };

  bool EnsureInitialized() const;
  void Initialize();
  void Bind();
  void ResetToDefaults();
  // `name` only words the warning (empty when called by id).
  ParamValue* Param(int id, std::string_view name, AnimatorControllerParameterType type,
                    const char* use);
  const ParamValue* Param(int id, std::string_view name, AnimatorControllerParameterType type,
                          const char* use) const;
  // Param's look-up once the run-time state is built; LookupOther words the warnings and
  // lets GetBool read a trigger.
  const ParamValue* Lookup(int id, std::string_view name, AnimatorControllerParameterType type,
                           const char* use) const;
  [[gnu::noinline]] const ParamValue* LookupOther(int id, std::string_view name,
                                                  AnimatorControllerParameterType type,
                                                  const char* use) const;
  // Whether Initialize has anything to do: another controller, or a reset due on enabling.
  bool NeedsInitialize() const {
    const AnimatorController* c = runtimeAnimatorController.Get();
    return c != controller_ || (c != nullptr && resetOnEnable_);
  }
  void Warn(int id, const std::string& text) const;
  float StateLength(int state) const;
  float StateSpeed(int state) const;
  float Normalized(const StateRun& run) const;
  AnimatorStateInfo InfoOf(const StateRun& run) const;
  bool ConditionsHold(const AnimatorControllerTables& tables, std::size_t transition) const;
  [[gnu::noinline]] void WarnUnknownCondition(const AnimatorStateTransition& t,
                                              const AnimatorCondition& c) const;
  bool ExitTimeReached(const AnimatorStateTransition& t) const;
  void StartTransition(const AnimatorStateTransition& t, int destination);
  void CheckTransitions();
  void AdvanceRun(StateRun& run, float dt);
  void WritePose();

  const AnimatorController* controller_ = nullptr;  // what the runtime state was built for
  std::vector<ParamValue> values_;
  // Name hash -> parameter index, one entry per hash (the last parameter of a name wins); a
  // controller has a handful, so a scan beats a hash table.
  struct ParamKey {
    int hash;
    int index;
  };
  std::vector<ParamKey> paramIndex_;
  int FindParam(int hash) const;
  StateRun current_, next_;
  bool inTransition_ = false;
  bool transitionFromAny_ = false;
  float transitionElapsed_ = 0.0f;
  float transitionDuration_ = 0.0f;
  std::vector<Bound> bound_;
  std::vector<std::vector<CurveRef>> stateCurves_;  // per state: per curve of its motion
  bool bound_once_ = false;
  bool resetOnEnable_ = false;
  std::vector<PendingEvent> pendingEvents_;
  std::vector<float> accum_, weights_;
  mutable std::unordered_set<int> warned_;
  std::unordered_set<std::string> warnedEvents_;
};

}  // namespace engine
