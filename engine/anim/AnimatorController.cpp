/*
 * Builds an animator controller in code and turns the names it is wired with into index tables.
 * The Add... calls append to the public vectors and mark the tables stale; the condition builders
 * then fill in the transition just added. Tables() is the way in for readers: it rebuilds through
 * Resolve when the tables are stale, and otherwise compares the names once per frame with the copy
 * taken at the last build. VisitNames, which records that copy, and NamesUnchanged, which reads it
 * back, must walk the same fields in the same order, so a change to one needs the same change in
 * the other.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace engine {

// Hashed anew on each call, so the result follows a rename; it equals the id that
// Animator::StringToHash gives for the same text.
int AnimatorControllerParameter::nameHash() const { return Animator::StringToHash(name); }

// The strings here and in the Reflect functions below are the keys of the JSON form, so renaming
// one cuts off the controllers already stored.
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

// Conditions add up: each call appends one more that must hold as well. No stale mark is set here;
// a condition added after this frame's Tables() call is noticed by its count at the next frame's
// check.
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
// Sets the flag together with the value, since exitTime alone has no effect on a transition whose
// hasExitTime is false.
AnimatorStateTransition& AnimatorStateTransition::ExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}
// Makes the duration count in seconds. For a length in normalised time, set hasFixedDuration to
// false and duration directly.
AnimatorStateTransition& AnimatorStateTransition::Duration(float seconds) {
  hasFixedDuration = true;
  duration = seconds;
  return *this;
}

AnimatorController::AnimatorController() : Object("AnimatorController") {}
AnimatorController::AnimatorController(std::string name) : Object(std::move(name)) {}

// The reference points into the vector, so the next AddParameter may leave it dangling: finish
// with it first. A name already in use is not refused.
AnimatorControllerParameter& AnimatorController::AddParameter(
    std::string name, AnimatorControllerParameterType type) {
  parameters.push_back({std::move(name), type});
  stale_ = true;
  return parameters.back();
}

// Without a defaultState the first state added is the one that starts. The returned reference
// lasts only until states grows again.
AnimatorState& AnimatorController::AddState(std::string name, AnimationClip* motion) {
  AnimatorState s;
  s.name = std::move(name);
  s.motion = motion;
  states.push_back(std::move(s));
  stale_ = true;
  return states.back();
}

// Neither name is checked here, so a transition may be added before the states it links; Resolve
// looks them up later.
AnimatorStateTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimatorStateTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  transitions.push_back(std::move(t));
  stale_ = true;
  return transitions.back();
}

// Exact, case-sensitive match; among states of the same name the first one is found.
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

// A defaultState that matches nothing falls back to the first state: with "Hidden" and "Shown",
// "Shown" gives 1 and "Shwn" gives 0. The result is -1 only when there are no states.
int AnimatorController::defaultStateIndex() const {
  if (states.empty()) return -1;
  const int named = defaultState.empty() ? -1 : FindState(defaultState);
  return named >= 0 ? named : 0;
}

// The reference stays the same, but a later call may rebuild what it holds, so indices taken from
// it should not be kept across frames. Although const, this writes the mutable cache.
const AnimatorControllerTables& AnimatorController::Tables() const {
  const uint64_t frame = Time::frameCount();
  if (stale_ || checkedFrame_ != frame) {
    // The stale test comes first, which also keeps the comparison from running before any names
    // have been recorded.
    if (stale_ || !NamesUnchanged()) Resolve();
    stale_ = false;
    checkedFrame_ = frame;
  }
  return tables_;
}

namespace {
// Calls name(text) for every name the tables depend on and count(n) for every list length,
// in one fixed order.
template <class Names, class Count>
void VisitNames(const AnimatorController& c, Names&& name, Count&& count) {
  // Each count goes out before the names it covers; NamesUnchanged relies on this to know how many
  // names it may read.
  count(c.parameters.size());
  for (const auto& p : c.parameters) name(p.name);
  count(c.states.size());
  for (const auto& s : c.states) {
    name(s.name);
    name(s.speedParameter);
  }
  count(c.transitions.size());
  for (const auto& t : c.transitions) {
    name(t.from);
    name(t.to);
    count(t.conditions.size());
    for (const auto& k : t.conditions) name(k.parameter);
  }
}
}  // namespace

namespace {
// Names are short: a byte loop beats a call to memcmp.
bool SameText(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}
}  // namespace

// Looks only at what the tables are made from. Thresholds, modes, durations and tags are in no
// table, so changing them needs no rebuild.
bool AnimatorController::NamesUnchanged() const {
  // Each count is compared before the names it frames, so equal counts keep `name` inside
  // resolvedNames_.
  const std::string* name = resolvedNames_.data();
  const std::size_t* count = resolvedCounts_.data();
  const std::size_t* countsEnd = count + resolvedCounts_.size();
  auto sameCount = [&](std::size_t n) { return count != countsEnd && *count++ == n; };
  // Has no bounds check of its own: it may be called only after the count that covers the name has
  // matched.
  auto sameName = [&](const std::string& text) { return SameText(*name++, text); };
  if (!sameCount(parameters.size())) return false;
  for (const auto& p : parameters) {
    if (!sameName(p.name)) return false;
  }
  if (!sameCount(states.size())) return false;
  for (const auto& st : states) {
    if (!sameName(st.name) || !sameName(st.speedParameter)) return false;
  }
  if (!sameCount(transitions.size())) return false;
  for (const auto& t : transitions) {
    if (!sameName(t.from) || !sameName(t.to) || !sameCount(t.conditions.size())) return false;
    for (const auto& k : t.conditions) {
      if (!sameName(k.parameter)) return false;
    }
  }
  // With 2 transitions the walk uses 3 + 2 = 5 counts; any left over would mean a different
  // layout.
  return count == countsEnd;
}

void AnimatorController::Resolve() const {
  resolvedNames_.clear();
  resolvedCounts_.clear();
  VisitNames(
      *this, [&](const std::string& text) { resolvedNames_.push_back(text); },
      [&](std::size_t n) { resolvedCounts_.push_back(n); });

  AnimatorControllerTables& t = tables_;
  const std::string anyStateName(kAnyState);
  t.anyState.clear();
  t.outgoing.assign(states.size(), {});
  t.transitionTo.assign(transitions.size(), -1);
  // One entry more than there are transitions: the conditions of transition i are
  // conditionBegin[i] up to conditionBegin[i + 1]. Transitions with 2, 0 and 1 conditions give 0,
  // 2, 2, 3.
  t.conditionBegin.assign(transitions.size() + 1, 0);
  t.conditionParam.clear();
  t.stateSpeedParameter.assign(states.size(), -1);
  for (std::size_t s = 0; s < states.size(); ++s) {
    if (!states[s].speedParameter.empty())
      t.stateSpeedParameter[s] = FindParameter(states[s].speedParameter);
  }
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorStateTransition& tr = transitions[i];
    const int index = static_cast<int>(i);
    if (tr.from == anyStateName) t.anyState.push_back(index);
    // By name, as the transition names its source: states of the same name share them.
    for (std::size_t s = 0; s < states.size(); ++s) {
      if (states[s].name == tr.from) t.outgoing[s].push_back(index);
    }
    t.transitionTo[i] = FindState(tr.to);
    t.conditionBegin[i] = static_cast<int>(t.conditionParam.size());
    for (const AnimatorCondition& c : tr.conditions) {
      // An unknown parameter still takes a slot, as -1, so that positions stay in step with the
      // transition's conditions.
      t.conditionParam.push_back(FindParameter(c.parameter));
    }
  }
  // Closes the range of the last transition.
  t.conditionBegin[transitions.size()] = static_cast<int>(t.conditionParam.size());
}

}  // namespace engine
