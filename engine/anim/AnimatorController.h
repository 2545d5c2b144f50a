#pragma once
// AnimatorController: the asset an Animator runs: named parameters (float, int, bool,
// trigger) and one state machine of states (each plays a clip, or none) linked by
// transitions. A transition leaves its state when all its conditions hold and, if it has an
// exit time, when the state's normalised time passes that point (each loop for exit times
// below 1); it cross-fades over `duration`. Transitions from "Any State" are checked first
// and may leave any state, even during a transition. Triggers stay set until a transition
// uses them or they are reset.
//
//   auto ctrl = std::make_unique<engine::AnimatorController>("Menu");
//   ctrl->AddParameter("Show", engine::AnimatorControllerParameterType::Trigger);
//   ctrl->AddState("Hidden", hiddenClip);
//   ctrl->AddState("Shown", showClip);
//   ctrl->AddTransition("Hidden", "Shown").When("Show");
//
// JSON: {"asset": "AnimatorController", "name": "Menu",
//        "parameters": [{"name": "Show", "type": "Trigger"}],
//        "states": [{"name": "Hidden", "motion": "MenuHidden"}, {"name": "Shown", "motion":
//        "MenuShow"}], "transitions": [{"from": "Hidden", "to": "Shown", "duration": 0,
//                         "conditions": [{"mode": "If", "parameter": "Show"}]}]}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// The numbers are those controller files store: keep them.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
  int nameHash() const;
  static void Reflect(Fields<AnimatorControllerParameter>& f);
};

enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
  static void Reflect(Fields<AnimatorCondition>& f);
};

struct AnimatorState {
  std::string name;
  std::string tag;
  Ref<AnimationClip> motion;  // empty: the state animates nothing
  float speed = 1.0f;
  std::string speedParameter;  // a float parameter that multiplies the speed, or empty
  // Properties this controller animates but this state does not go back to their values at
  // the animator's start; off leaves them as they are.
  bool writeDefaultValues = true;
  static void Reflect(Fields<AnimatorState>& f);
};

inline constexpr const char* kAnyState = "Any State";

struct AnimatorStateTransition {
  std::string from;  // a state name, or "Any State"
  std::string to;
  bool hasExitTime = false;
  float exitTime = 0.75f;  // normalised time of the source state
  bool hasFixedDuration = true;
  float duration = 0.25f;            // seconds, or normalised time of the source when not fixed
  float offset = 0.0f;               // normalised time the destination starts at
  bool canTransitionToSelf = false;  // "Any State" transitions only
  std::vector<AnimatorCondition> conditions;

  // Chainable condition builders.
  AnimatorStateTransition& When(std::string trigger);  // If: trigger set / bool true
  AnimatorStateTransition& WhenNot(std::string parameter);
  AnimatorStateTransition& WhenGreater(std::string parameter, float threshold);
  AnimatorStateTransition& WhenLess(std::string parameter, float threshold);
  AnimatorStateTransition& WhenEquals(std::string parameter, float threshold);
  AnimatorStateTransition& WhenNotEqual(std::string parameter, float threshold);
  AnimatorStateTransition& ExitTime(float normalizedTime);
  AnimatorStateTransition& Duration(float seconds);

  static void Reflect(Fields<AnimatorStateTransition>& f);
};

// A controller's names resolved to indices, for the animators' per-frame steps: which
// transitions leave each state, the destinations, the parameters the conditions test and
// the states' speed parameters. -1 stands for a name that matches nothing.
struct AnimatorControllerTables {
  std::vector<int> anyState;               // transitions from "Any State", in order
  std::vector<std::vector<int>> outgoing;  // per state: transitions from its name, in order
  std::vector<int> transitionTo;           // per transition: the first state of its name
  std::vector<int> conditionBegin;         // per transition (and one past): into conditionParam
  std::vector<int> conditionParam;         // per condition: the first parameter of its name
  std::vector<int> stateSpeedParameter;    // per state: its speed parameter, or -1
};

class AnimatorController : public Object {
 public:
  AnimatorController();
  explicit AnimatorController(std::string name);

  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorStateTransition> transitions;

  AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
  AnimatorState& AddState(std::string name, AnimationClip* motion = nullptr);
  AnimatorStateTransition& AddTransition(std::string from, std::string to);
  AnimatorStateTransition& AddAnyStateTransition(std::string to) {
    return AddTransition(kAnyState, std::move(to));
  }

  // -1 when there is none.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  int defaultStateIndex() const;

  // The names above resolved to indices. The fields may be edited directly, even while
  // animators run the controller: the tables are checked against the names once per frame
  // (and after each Add... call), so an edit is followed from the next frame on.
  const AnimatorControllerTables& Tables() const;

  static void Reflect(Fields<AnimatorController>& f);

 private:
  void Resolve() const;
  bool NamesUnchanged() const;

  mutable AnimatorControllerTables tables_;
  // The names the tables were made from, in the order NamesUnchanged reads them, and the
  // counts that frame them (how many parameters, states, transitions, conditions each).
  mutable std::vector<std::string> resolvedNames_;
  mutable std::vector<std::size_t> resolvedCounts_;
  mutable uint64_t checkedFrame_ = ~uint64_t{0};
  mutable bool stale_ = true;
};

}  // namespace engine
