#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"

namespace engine {

int AnimatorControllerParameter::nameHash() const { return Animator::StringToHash(name); }

void AnimatorControllerParameter::Reflect(Fields<AnimatorControllerParameter>& f) {
  f("name", &AnimatorControllerParameter::name);
  f("type", &AnimatorControllerParameter::type);
  f("defaultFloat", &AnimatorControllerParameter::defaultFloat);
  f("defaultInt", &AnimatorControllerParameter::defaultInt);
  f("defaultBool", &AnimatorControllerParameter::defaultBool);
}

void AnimatorCondition::Reflect(Fields<AnimatorCondition>& f) {
  f("mode", &AnimatorCondition::mode);
  f("parameter", &AnimatorCondition::parameter);
  f("threshold", &AnimatorCondition::threshold);
}

void AnimatorState::Reflect(Fields<AnimatorState>& f) {
  f("name", &AnimatorState::name);
  f("tag", &AnimatorState::tag);
  f("motion", &AnimatorState::motion);
  f("speed", &AnimatorState::speed);
  f("speedParameter", &AnimatorState::speedParameter);
  f("writeDefaultValues", &AnimatorState::writeDefaultValues);
}

void AnimatorStateTransition::Reflect(Fields<AnimatorStateTransition>& f) {
  f("from", &AnimatorStateTransition::from);
  f("to", &AnimatorStateTransition::to);
  f("hasExitTime", &AnimatorStateTransition::hasExitTime);
  f("exitTime", &AnimatorStateTransition::exitTime);
  f("hasFixedDuration", &AnimatorStateTransition::hasFixedDuration);
  f("duration", &AnimatorStateTransition::duration);
  f("offset", &AnimatorStateTransition::offset);
  f("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
  f("conditions", &AnimatorStateTransition::conditions);
}

void AnimatorController::Reflect(Fields<AnimatorController>& f) {
  f("parameters", &AnimatorController::parameters);
  f("states", &AnimatorController::states);
  f("defaultState", &AnimatorController::defaultState);
  f("transitions", &AnimatorController::transitions);
}

AnimatorStateTransition& AnimatorStateTransition::When(std::string trigger) {
  conditions.push_back({AnimatorConditionMode::If, std::move(trigger), 0.0f});
  return *this;
}
AnimatorStateTransition& AnimatorStateTransition::WhenNot(std::string parameter) {
  conditions.push_back({AnimatorConditionMode::IfNot, std::move(parameter), 0.0f});
  return *this;
}
AnimatorStateTransition& AnimatorStateTransition::WhenGreater(std::string parameter, float t) {
  conditions.push_back({AnimatorConditionMode::Greater, std::move(parameter), t});
  return *this;
}
AnimatorStateTransition& AnimatorStateTransition::WhenLess(std::string parameter, float t) {
  conditions.push_back({AnimatorConditionMode::Less, std::move(parameter), t});
  return *this;
}
AnimatorStateTransition& AnimatorStateTransition::WhenEquals(std::string parameter, float t) {
  conditions.push_back({AnimatorConditionMode::Equals, std::move(parameter), t});
  return *this;
}
AnimatorStateTransition& AnimatorStateTransition::WhenNotEqual(std::string parameter, float t) {
  conditions.push_back({AnimatorConditionMode::NotEqual, std::move(parameter), t});
  return *this;
}
AnimatorStateTransition& AnimatorStateTransition::ExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Duration(float seconds) {
  hasFixedDuration = true;
  duration = seconds;
  return *this;
}

AnimatorController::AnimatorController() : Object("AnimatorController") {}
AnimatorController::AnimatorController(std::string name) : Object(std::move(name)) {}

AnimatorControllerParameter& AnimatorController::AddParameter(
    std::string name, AnimatorControllerParameterType type) {
  parameters.push_back({std::move(name), type});
  return parameters.back();
}

AnimatorState& AnimatorController::AddState(std::string name, AnimationClip* motion) {
  AnimatorState s;
  s.name = std::move(name);
  s.motion = motion;
  states.push_back(std::move(s));
  return states.back();
}

AnimatorStateTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimatorStateTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  transitions.push_back(std::move(t));
  return transitions.back();
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::defaultStateIndex() const {
  if (states.empty()) return -1;
  const int named = defaultState.empty() ? -1 : FindState(defaultState);
  return named >= 0 ? named : 0;
}

}  // namespace engine
