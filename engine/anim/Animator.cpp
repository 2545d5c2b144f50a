/*
 * Plays the states of a controller. Each Advance moves the current state, and during a blend the
 * next one too, along its clip, collects the events it passed, starts at most one transition,
 * writes the blended pose and only then sends the events. Parameter setters just store values,
 * which conditions and state speeds read in a later step. Initialize has to run before any of
 * this, so the entry points trigger it on demand; it also binds every curve to its target once per
 * controller, and WritePose relies on those stored indices.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/anim/AnimatableProperty.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Lookup table for the common reflected CRC-32, built once on first use. Each entry is the result
// of pushing one byte value through eight shift steps: 128 becomes 1 after seven shifts, and the
// eighth turns it into 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

const char* TypeName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float: return "float";
    case AnimatorControllerParameterType::Int: return "int";
    case AnimatorControllerParameterType::Bool: return "bool";
    case AnimatorControllerParameterType::Trigger: return "trigger";
  }
  return "?";
}

const std::vector<AnimatorControllerParameter>& NoParameters() {
  static const std::vector<AnimatorControllerParameter> none;
  return none;
}

}  // namespace

namespace {
// The CRC-32 register after `text`, from `c`: hashing a text in parts gives the hash of the whole.
uint32_t CrcOver(uint32_t c, std::string_view text) {
  for (unsigned char ch : text) c = CrcTable()[(c ^ ch) & 0xFFu] ^ (c >> 8);
  return c;
}
}  // namespace

// The usual CRC-32 start value and final inversion. The cast keeps the bits, so a hash may be
// negative; compare hashes for equality only.
int Animator::StringToHash(std::string_view name) {
  return static_cast<int>(CrcOver(0xFFFFFFFFu, name) ^ 0xFFFFFFFFu);
}

// Accepts the bare state name as well as the one with its layer, so "Walk" and "Base Layer.Walk"
// both match a state named "Walk".
bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int h = Animator::StringToHash(name);
  return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
  return Animator::StringToHash(tag) == tagHash;
}

void Animator::Reflect(Fields<Animator>& f) {
  f("runtimeAnimatorController", &Animator::runtimeAnimatorController);
  f("speed", &Animator::speed);
  f("updateMode", &Animator::updateMode);
  f("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
}

// ---- set-up ----

bool Animator::EnsureInitialized() const {
  // Building the run-time state on first use does not change what the animator shows.
  if (NeedsInitialize()) const_cast<Animator*>(this)->Initialize();
  return controller_ != nullptr;
}

void Animator::Initialize() {
  const AnimatorController* c = runtimeAnimatorController.Get();
  // Returns at once when the controller is unchanged and no reset is pending, so callers such as
  // Play can call this every time.
  if (c == controller_ && (c == nullptr || !resetOnEnable_)) return;
  const bool newController = c != controller_;
  controller_ = c;
  resetOnEnable_ = false;
  if (c == nullptr) {
    values_.clear();
    paramIndex_.clear();
    bound_.clear();
    stateCurves_.clear();
    bound_once_ = false;
    return;
  }
  // Only a different controller rebuilds the parameter index and the bindings. A reset after
  // re-enabling keeps both, along with the rest values read at binding, and restores just the
  // parameter values and the start state.
  if (newController) {
    paramIndex_.clear();
    for (std::size_t i = 0; i < c->parameters.size(); ++i) {
      const int hash = c->parameters[i].nameHash();
      bool known = false;
      for (ParamKey& k : paramIndex_) {
        if (k.hash == hash) {
          // When two parameters share a hash, the later one wins: with "Speed" at 0 and 2, the key
          // ends up pointing at 2.
          k.index = static_cast<int>(i);
          known = true;
        }
      }
      if (!known) paramIndex_.push_back({hash, static_cast<int>(i)});
    }
    bound_once_ = false;
  }
  ResetToDefaults();
  if (!bound_once_) Bind();
}

void Animator::ResetToDefaults() {
  const AnimatorController& c = *controller_;
  values_.assign(c.parameters.size(), ParamValue{});
  for (std::size_t i = 0; i < c.parameters.size(); ++i) {
    const auto& p = c.parameters[i];
    values_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    // A trigger starts unset, whatever its default says.
    if (p.type == AnimatorControllerParameterType::Trigger) values_[i].b = false;
  }
  current_ = StateRun{c.defaultStateIndex(), 0.0f, -1e-6f};
  next_ = StateRun{};
  inTransition_ = false;
  transitionElapsed_ = transitionDuration_ = 0.0f;
}

// Forgetting the controller makes Initialize treat it as new: parameters and state go back to
// their defaults, targets are looked up again, and rest values are read from whatever the targets
// hold at this moment, posed or not.
void Animator::Rebind() {
  controller_ = nullptr;
  bound_.clear();
  stateCurves_.clear();
  bound_once_ = false;
  Initialize();
}

// Resolves every curve of every state to a target object, property and channel up front, so that
// WritePose does no text lookups. A curve that can't be resolved is logged and skipped, and the
// other curves of the clip still play.
void Animator::Bind() {
  bound_once_ = true;
  bound_.clear();
  stateCurves_.assign(controller_->states.size(), {});
  for (std::size_t s = 0; s < controller_->states.size(); ++s) {
    const AnimationClip* clip = controller_->states[s].motion.Get();
    if (clip == nullptr) continue;
    auto& refs = stateCurves_[s];
    refs.assign(clip->curves.size(), CurveRef{});
    for (std::size_t k = 0; k < clip->curves.size(); ++k) {
      const AnimationCurveBinding& b = clip->curves[k];
      const std::string where = "clip '" + clip->name() + "' animates " + b.type + " '" +
                                b.property + "' on '" + (b.path.empty() ? "." : b.path) + "'";
      Transform* t = b.path.empty() ? &transform() : transform().Find(b.path);
      if (t == nullptr) {
        Log::Warning("Animator on '" + name() + "': " + where + ", which does not exist", this);
        continue;
      }
      const auto [base, channel] = AnimatableProperties::SplitChannel(b.property);
      const AnimatableProperty* prop = AnimatableProperties::Find(b.type, base);
      if (prop == nullptr || channel >= prop->channels) {
        Log::Warning(
            "Animator on '" + name() + "': " + where + ", a property that can't be animated", this);
        continue;
      }
      Object* target = prop->find(t->gameObject());
      if (target == nullptr) {
        Log::Warning(
            "Animator on '" + name() + "': " + where + ", but that object has no " + b.type, this);
        continue;
      }
      // Curves that drive the same property of the same object share one entry, also across
      // states. That sharing is what lets two states blend on it.
      int index = -1;
      for (std::size_t i = 0; i < bound_.size(); ++i) {
        if (bound_[i].property == prop && bound_[i].target.Get() == target) {
          index = static_cast<int>(i);
          break;
        }
      }
      if (index < 0) {
        Bound nb;
        nb.target = target;
        nb.property = prop;
        // The value before this animator has written through the entry is kept as the rest value,
        // which WritePose returns to for states that write defaults.
        prop->get(*target, nb.rest);
        bound_.push_back(nb);
        index = static_cast<int>(bound_.size() - 1);
      }
      // One bit per animated channel: curves on channels 0 and 2 give 1 | 4 = 5, and WritePose
      // then leaves channel 1 as it finds it.
      bound_[index].channels |= static_cast<uint8_t>(1u << channel);
      // Stored as an index because bound_ may still grow and move its elements.
      refs[k] = {index, channel};
    }
  }
}

void Animator::OnEnable() {
  gameObject().scene().GetOrAddSystem<AnimatorSystem>().Add(*this);
  Initialize();
}

void Animator::OnDisable() {
  if (auto* system = gameObject().scene().GetSystem<AnimatorSystem>()) system->Remove(*this);
  // Only marks the reset. The next Initialize carries it out, normally the one in OnEnable.
  if (!keepAnimatorStateOnDisable) resetOnEnable_ = true;
}

void Animator::OnDestroy() {
  if (auto* system = gameObject().scene().GetSystem<AnimatorSystem>()) system->Remove(*this);
}

// ---- parameters ----

void Animator::Warn(int id, const std::string& text) const {
  // One warning per id for the life of warned_, whatever the text: after "does not exist" for an
  // id, a later type mismatch on the same id stays silent.
  if (!warned_.insert(id).second) return;
  Log::Warning("Animator on '" + name() + "': " + text, this);
}

Animator::ParamValue* Animator::Param(int id, std::string_view name,
                                      AnimatorControllerParameterType type, const char* use) {
  if (NeedsInitialize()) Initialize();
  // The cast only removes the const added by the shared Lookup; this overload is non-const and
  // values_ belongs to this object.
  return const_cast<ParamValue*>(Lookup(id, name, type, use));
}

const Animator::ParamValue* Animator::Param(int id, std::string_view name,
                                            AnimatorControllerParameterType type,
                                            const char* use) const {
  // The result can be ignored, since Lookup handles a missing controller itself.
  EnsureInitialized();
  return Lookup(id, name, type, use);
}

int Animator::FindParam(int hash) const {
  for (const ParamKey& k : paramIndex_) {
    if (k.hash == hash) return k.index;
  }
  return -1;
}

const Animator::ParamValue* Animator::Lookup(int id, std::string_view name,
                                             AnimatorControllerParameterType type,
                                             const char* use) const {
  // Parameters are set every frame: the usual case stays short, the rest goes out of line.
  if (controller_ != nullptr) {
    const int index = FindParam(id);
    // Only an exact type match takes the short path. GetBool on a trigger and every failure go on
    // to LookupOther, which either accepts or warns and returns null.
    if (index >= 0 && static_cast<std::size_t>(index) < values_.size() &&
        controller_->parameters[index].type == type) {
      return &values_[index];
    }
  }
  return LookupOther(id, name, type, use);
}

const Animator::ParamValue* Animator::LookupOther(int id, std::string_view name,
                                                  AnimatorControllerParameterType type,
                                                  const char* use) const {
  // Calls made by hash pass an empty name, so the message can only show the number.
  auto shown = [&] {
    return name.empty() ? "with hash " + std::to_string(id) : "'" + std::string(name) + "'";
  };
  if (controller_ == nullptr) {
    Warn(id, std::string(use) + " " + shown() + ": no AnimatorController");
    return nullptr;
  }
  const int index = FindParam(id);
  if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) {
    Warn(id, std::string(use) + ": parameter " + shown() + " does not exist");
    return nullptr;
  }
  const auto& p = controller_->parameters[index];
  // GetBool also reads a trigger.
  const bool readsTrigger = type == AnimatorControllerParameterType::Bool &&
                            p.type == AnimatorControllerParameterType::Trigger &&
                            std::string_view(use) == "GetBool";
  if (p.type != type && !readsTrigger) {
    Warn(id, std::string(use) + ": parameter '" + p.name + "' is a " + TypeName(p.type) +
                 ", not a " + TypeName(type));
    return nullptr;
  }
  return &values_[index];
}

namespace {
using PT = AnimatorControllerParameterType;
}  // namespace

// The accessors come in pairs: by hash, or by name, which hashes the text on each call. When the
// lookup returns null, a setter drops the value and a getter returns 0 or false.
void Animator::SetFloat(int id, float v) {
  if (ParamValue* p = Param(id, {}, PT::Float, "SetFloat")) p->f = v;
}
void Animator::SetFloat(std::string_view n, float v) {
  if (ParamValue* p = Param(StringToHash(n), n, PT::Float, "SetFloat")) p->f = v;
}
float Animator::GetFloat(int id) const {
  const ParamValue* p = Param(id, {}, PT::Float, "GetFloat");
  return p != nullptr ? p->f : 0.0f;
}
float Animator::GetFloat(std::string_view n) const {
  const ParamValue* p = Param(StringToHash(n), n, PT::Float, "GetFloat");
  return p != nullptr ? p->f : 0.0f;
}
void Animator::SetInteger(int id, int v) {
  if (ParamValue* p = Param(id, {}, PT::Int, "SetInteger")) p->i = v;
}
void Animator::SetInteger(std::string_view n, int v) {
  if (ParamValue* p = Param(StringToHash(n), n, PT::Int, "SetInteger")) p->i = v;
}
int Animator::GetInteger(int id) const {
  const ParamValue* p = Param(id, {}, PT::Int, "GetInteger");
  return p != nullptr ? p->i : 0;
}
int Animator::GetInteger(std::string_view n) const {
  const ParamValue* p = Param(StringToHash(n), n, PT::Int, "GetInteger");
  return p != nullptr ? p->i : 0;
}
void Animator::SetBool(int id, bool v) {
  if (ParamValue* p = Param(id, {}, PT::Bool, "SetBool")) p->b = v;
}
void Animator::SetBool(std::string_view n, bool v) {
  if (ParamValue* p = Param(StringToHash(n), n, PT::Bool, "SetBool")) p->b = v;
}
// Reading a trigger this way does not use it up.
bool Animator::GetBool(int id) const {
  const ParamValue* p = Param(id, {}, PT::Bool, "GetBool");
  return p != nullptr && p->b;
}
bool Animator::GetBool(std::string_view n) const {
  const ParamValue* p = Param(StringToHash(n), n, PT::Bool, "GetBool");
  return p != nullptr && p->b;
}
// A trigger stays set until a transition that tests it starts, ResetTrigger clears it, or the
// animator is reset.
void Animator::SetTrigger(int id) {
  if (ParamValue* p = Param(id, {}, PT::Trigger, "SetTrigger")) p->b = true;
}
void Animator::SetTrigger(std::string_view n) {
  if (ParamValue* p = Param(StringToHash(n), n, PT::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(int id) {
  if (ParamValue* p = Param(id, {}, PT::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::ResetTrigger(std::string_view n) {
  if (ParamValue* p = Param(StringToHash(n), n, PT::Trigger, "ResetTrigger")) p->b = false;
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  // Reads the assigned controller rather than controller_, so the list is available before the
  // animator has initialised.
  const AnimatorController* c = runtimeAnimatorController.Get();
  return c != nullptr ? c->parameters : NoParameters();
}

const AnimatorControllerParameter& Animator::GetParameter(int index) const {
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value
  // and throws as well.
  return parameters().at(static_cast<std::size_t>(index));
}

// ---- states ----

float Animator::StateLength(int state) const {
  if (controller_ == nullptr || state < 0) return 1.0f;
  const AnimationClip* clip = controller_->states[state].motion.Get();
  if (clip == nullptr) return 1.0f;  // an empty state lasts a second
  // The lower bound keeps the length above zero, because Normalized, AdvanceRun and WritePose all
  // divide by it. A clip with a single key at time 0 would otherwise give 0.
  return std::max(clip->length(), 1.0f / 60.0f);
}

float Animator::StateSpeed(int state) const {
  if (controller_ == nullptr || state < 0) return 1.0f;
  const AnimatorState& s = controller_->states[state];
  float k = s.speed;
  if (!s.speedParameter.empty()) {
    // The tables hold the parameter index already resolved. A state beyond their end is looked up
    // by name instead.
    const auto& speeds = controller_->Tables().stateSpeedParameter;
    const int idx = static_cast<std::size_t>(state) < speeds.size()
                        ? speeds[static_cast<std::size_t>(state)]
                        : controller_->FindParameter(s.speedParameter);
    // The parameter multiplies the state's own speed: speed 2 with a parameter of 0.5 plays at 1.
    // If the parameter isn't found, the state's speed stands alone.
    if (idx >= 0 && static_cast<std::size_t>(idx) < values_.size()) k *= values_[idx].f;
  }
  return k;
}

// Not wrapped: 2.5 means two full passes and half of a third. ExitTimeReached depends on that
// whole part.
float Animator::Normalized(const StateRun& run) const { return run.time / StateLength(run.state); }

AnimatorStateInfo Animator::InfoOf(const StateRun& run) const {
  AnimatorStateInfo info;
  if (controller_ == nullptr || run.state < 0) return info;
  const AnimatorState& s = controller_->states[run.state];
  info.shortNameHash = StringToHash(s.name);
  // The hash of "Base Layer." + name, without making that text (the poser asks every frame).
  static const uint32_t kLayerPrefix = CrcOver(0xFFFFFFFFu, "Base Layer.");
  // The prefix is kept as the raw register, before the final inversion, so hashing can carry on
  // from it; the inversion is applied once, here.
  info.fullPathHash = static_cast<int>(CrcOver(kLayerPrefix, s.name) ^ 0xFFFFFFFFu);
  info.tagHash = StringToHash(s.tag);
  info.normalizedTime = Normalized(run);
  info.length = StateLength(run.state);
  info.speed = StateSpeed(run.state);
  const AnimationClip* clip = s.motion.Get();
  info.loop = clip != nullptr && clip->loop;
  return info;
}

// The layer argument is ignored here and in the queries below; there is a single set of states.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  return EnsureInitialized() ? InfoOf(current_) : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
  return EnsureInitialized() && inTransition_ ? InfoOf(next_) : AnimatorStateInfo{};
}
bool Animator::IsInTransition(int) const { return EnsureInitialized() && inTransition_; }

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int) const {
  AnimatorTransitionInfo info;
  if (!EnsureInitialized() || !inTransition_) return info;
  info.duration = transitionDuration_;
  info.normalizedTime =
      transitionDuration_ > 0.0f ? std::min(1.0f, transitionElapsed_ / transitionDuration_) : 1.0f;
  info.anyState = transitionFromAny_;
  return info;
}

std::string Animator::currentStateName() const {
  if (!EnsureInitialized() || current_.state < 0) return {};
  return controller_->states[current_.state].name;
}

void Animator::Play(std::string_view stateName, int, float normalizedTime) {
  Initialize();
  if (controller_ == nullptr) return;
  const int s = controller_->FindState(stateName);
  if (s < 0) {
    Log::Warning(
        "Animator on '" + name() + "': Play: no state named '" + std::string(stateName) + "'",
        this);
    return;
  }
  // normalizedTime is a fraction of the state's length: 0.5 in a two-second clip starts at 1
  // second.
  const float t = normalizedTime * StateLength(s);
  current_ = StateRun{s, t, normalizedTime - 1e-6f};
  // Drops any running blend. The pose itself changes at the next Advance, not here.
  inTransition_ = false;
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds) {
  Initialize();
  if (controller_ == nullptr) return;
  const int s = controller_->FindState(stateName);
  if (s < 0) {
    Log::Warning(
        "Animator on '" + name() + "': CrossFade: no state named '" + std::string(stateName) + "'",
        this);
    return;
  }
  // A temporary transition without conditions, so starting it uses up no triggers.
  AnimatorStateTransition t;
  t.to = std::string(stateName);
  t.duration = seconds;
  StartTransition(t, s);
}

bool Animator::ConditionsHold(const AnimatorControllerTables& tables,
                              std::size_t transition) const {
  const AnimatorStateTransition& t = controller_->transitions[transition];
  // conditionBegin holds running offsets into conditionParam. With offsets {0, 2, 5}, transition 1
  // owns entries 2 to 4, and resolved is 5 - 2 = 3.
  const std::size_t first = static_cast<std::size_t>(tables.conditionBegin[transition]);
  const std::size_t resolved =
      static_cast<std::size_t>(tables.conditionBegin[transition + 1]) - first;
  // All conditions must hold; a transition without any passes.
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    const AnimatorCondition& c = t.conditions[k];
    // A condition added since the tables were made (this frame) is looked up by name.
    const int idx =
        k < resolved ? tables.conditionParam[first + k] : controller_->FindParameter(c.parameter);
    // An unknown parameter blocks the transition, even under IfNot.
    if (idx < 0 || static_cast<std::size_t>(idx) >= values_.size()) {
      WarnUnknownCondition(t, c);
      return false;
    }
    const auto& p = controller_->parameters[idx];
    const ParamValue& v = values_[idx];
    // Integers are compared as floats, which represent them exactly only up to 2^24 in size.
    const float x = p.type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
    const bool truth = p.type == AnimatorControllerParameterType::Bool ||
                               p.type == AnimatorControllerParameterType::Trigger
                           ? v.b
                           : x != 0.0f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = truth; break;
      case AnimatorConditionMode::IfNot: ok = !truth; break;
      case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
      case AnimatorConditionMode::Less: ok = x < c.threshold; break;
      // Exact comparison: dependable for small integers, but a computed float may miss the
      // threshold by a rounding step.
      case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::WarnUnknownCondition(const AnimatorStateTransition& t,
                                    const AnimatorCondition& c) const {
  Warn(StringToHash(c.parameter),
       "a transition to '" + t.to + "' tests the unknown parameter '" + c.parameter + "'");
}

bool Animator::ExitTimeReached(const AnimatorStateTransition& t) const {
  if (!t.hasExitTime) return true;
  const float now = Normalized(current_);
  // From 1 up, the test stays true once the time is reached, so 2 waits for two full passes. Below
  // 1, take an exit time of 0.75: moving from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95)
  // = 0 and passes, while 1.8 to 1.9 gives 1 against 1 and has to wait for 2.75.
  if (t.exitTime >= 1.0f) return now >= t.exitTime;
  // Below 1 the exit point comes round once per loop: it counts in the frame that passes it.
  return std::floor(now - t.exitTime) > std::floor(current_.prevNormalized - t.exitTime);
}

void Animator::StartTransition(const AnimatorStateTransition& t, int destination) {
  // The triggers the transition tested are used up.
  for (const AnimatorCondition& c : t.conditions) {
    // Only triggers this transition tests are cleared; others stay set for later transitions.
    const int idx = controller_->FindParameter(c.parameter);
    if (idx >= 0 && static_cast<std::size_t>(idx) < values_.size() &&
        controller_->parameters[idx].type == AnimatorControllerParameterType::Trigger)
      values_[idx].b = false;
  }
  const int source = inTransition_ ? next_.state : current_.state;
  if (inTransition_) current_ = next_;  // an interruption continues from where it blended to
  transitionFromAny_ = t.from == kAnyState;
  // Without a fixed duration the value is a fraction of the source state's length: 0.25 of a
  // two-second state blends for 0.5 seconds.
  transitionDuration_ = t.hasFixedDuration ? t.duration : t.duration * StateLength(source);
  const float start = t.offset * StateLength(destination);
  next_ = StateRun{destination, start, t.offset - 1e-6f};
  transitionElapsed_ = 0.0f;
  // Without a duration the change is a cut: the destination becomes the current state at once, and
  // WritePose never sees a blend of zero length.
  if (transitionDuration_ <= 0.0f) {
    current_ = next_;
    inTransition_ = false;
  } else {
    inTransition_ = true;
  }
}

void Animator::CheckTransitions() {
  const AnimatorControllerTables& tables = controller_->Tables();
  const auto& states = controller_->states;
  const auto& transitions = controller_->transitions;
  // A destination by the tables, or -1; the bounds hold against an edit made this frame.
  auto target = [&](int i) {
    const int to = tables.transitionTo[static_cast<std::size_t>(i)];
    return to >= 0 && static_cast<std::size_t>(to) < states.size() ? to : -1;
  };
  // Any-state transitions come first and are tried even during a blend, so they can interrupt it.
  // They are tested on their conditions alone, not on an exit time.
  for (const int i : tables.anyState) {
    if (static_cast<std::size_t>(i) >= transitions.size()) break;
    const AnimatorStateTransition& t = transitions[static_cast<std::size_t>(i)];
    const int to = target(i);
    if (to < 0) continue;
    // During a blend the destination counts as the active state. Otherwise a condition that stays
    // true would restart the blend into the same state every frame.
    const int active = inTransition_ ? next_.state : current_.state;
    if (to == active && !t.canTransitionToSelf) continue;
    if (!ConditionsHold(tables, static_cast<std::size_t>(i))) continue;
    StartTransition(t, to);
    return;
  }
  // The current state's own transitions wait until a running blend has finished.
  if (inTransition_ || current_.state < 0 ||
      static_cast<std::size_t>(current_.state) >= tables.outgoing.size())
    return;
  for (const int i : tables.outgoing[static_cast<std::size_t>(current_.state)]) {
    if (static_cast<std::size_t>(i) >= transitions.size()) break;
    const AnimatorStateTransition& t = transitions[static_cast<std::size_t>(i)];
    const int to = target(i);
    if (to < 0) continue;
    // Order matters: the first transition in the table that passes is taken, and the rest are not
    // looked at in this step.
    if (!ExitTimeReached(t) || !ConditionsHold(tables, static_cast<std::size_t>(i))) continue;
    StartTransition(t, to);
    return;
  }
}

void Animator::AdvanceRun(StateRun& run, float dt) {
  // Must be taken before the time moves, because ExitTimeReached compares the two to see whether
  // this step passed the exit point.
  run.prevNormalized = Normalized(run);
  const float before = run.time;
  run.time += dt * StateSpeed(run.state);
  AnimationClip* clip = controller_->states[run.state].motion.Get();
  // Events fire only while time moves forward; a state paused or played backwards queues none.
  if (clip == nullptr || clip->events.empty() || run.time <= before) return;
  const float len = StateLength(run.state);
  for (std::size_t i = 0; i < clip->events.size(); ++i) {
    const float at = clip->events[i].time;
    // A long step may pass several copies of a looping event. With length 1, the event at 0.25 and
    // time going from 0.9 to 2.3, k starts at ceil(0.65) = 1 and queues the copies at 1.25 and
    // 2.25; the one at 3.25 is out of range. The half-open range keeps an event on a frame
    // boundary from firing in both frames.
    if (clip->loop) {
      // Every loop's copy of the event in [before, after).
      for (float k = std::ceil((before - at) / len); k * len + at < run.time; k += 1.0f) {
        pendingEvents_.push_back({clip, i});
      }
    } else if (at >= len ? (before < len && run.time >= len) : (before <= at && at < run.time)) {
      // Without looping, an event at or past the end, such as 1.5 in a clip with duration 1, fires
      // once, in the step that crosses the end.
      pendingEvents_.push_back({clip, i});
    }
  }
}

void Animator::WritePose() {
  // Four slots per bound property, one per channel: entry 2, channel 1 is slot 9. accum_ sums
  // weight times value, weights_ the weight that contributed.
  const std::size_t n = bound_.size() * 4;
  accum_.assign(n, 0.0f);
  weights_.assign(n, 0.0f);
  auto add = [&](const StateRun& run, float weight) {
    if (run.state < 0 || weight <= 0.0f) return;
    const AnimationClip* clip = controller_->states[run.state].motion.Get();
    if (clip == nullptr) return;
    const auto& refs = stateCurves_[run.state];
    const float len = StateLength(run.state);
    float t = run.time;
    // Looping wraps into the clip, and floor makes that work for negative times too: -0.25 in a
    // one-second clip reads 0.75. Otherwise the first or last frame is held.
    t = clip->loop ? t - std::floor(t / len) * len : std::clamp(t, 0.0f, len);
    // Both limits are needed, as curves may have been added to or removed from the clip since
    // Bind.
    for (std::size_t k = 0; k < refs.size() && k < clip->curves.size(); ++k) {
      if (refs[k].bound < 0) continue;
      const std::size_t slot = static_cast<std::size_t>(refs[k].bound) * 4 + refs[k].channel;
      accum_[slot] += weight * clip->curves[k].curve.Evaluate(t);
      weights_[slot] += weight;
    }
  };
  float blend = 0.0f;
  if (inTransition_ && transitionDuration_ > 0.0f)
    blend = std::clamp(transitionElapsed_ / transitionDuration_, 0.0f, 1.0f);
  add(current_, inTransition_ ? 1.0f - blend : 1.0f);
  if (inTransition_) add(next_, blend);
  // During a blend the destination state decides whether defaults are written.
  const int shown = inTransition_ ? next_.state : current_.state;
  const bool writeDefaults = shown < 0 || controller_->states[shown].writeDefaultValues;

  for (std::size_t b = 0; b < bound_.size(); ++b) {
    Bound& bd = bound_[b];
    Object* target = bd.target.Get();
    if (target == nullptr) continue;
    float out[4] = {0, 0, 0, 0};
    bool read = false, changed = false;
    for (int c = 0; c < bd.property->channels; ++c) {
      if ((bd.channels & (1u << c)) == 0) continue;
      const float w = weights_[b * 4 + c];
      // No shown state animates this channel. It keeps its present value, or, when defaults are
      // written, goes back to rest.
      if (w <= 0.0f && !writeDefaults) continue;
      if (!read) {
        // Reads the whole value once, so that channels without a curve are written back unchanged
        // by set.
        bd.property->get(*target, out);
        read = true;
      }
      // Fills whatever weight the curves leave open. If the current state gives 8 at weight 0.75,
      // the next state has no curve here and the rest value is 4, the result is 6 + 0.25 * 4 = 7.
      const float fill = writeDefaults ? bd.rest[c] : out[c];
      out[c] = accum_[b * 4 + c] + (1.0f - std::min(w, 1.0f)) * fill;
      changed = true;
    }
    if (changed) bd.property->set(*target, out);
  }
}

void Animator::Advance(float deltaTime) {
  if (NeedsInitialize()) Initialize();
  if (controller_ == nullptr || current_.state < 0) return;
  // Time never runs backwards for the animator as a whole: a negative speed halts it, though a
  // state's own negative speed still plays that state in reverse.
  const float dt = std::max(0.0f, deltaTime * speed);
  pendingEvents_.clear();
  AdvanceRun(current_, dt);
  if (inTransition_) {
    AdvanceRun(next_, dt);
    // Blend time follows the animator's speed but not the speeds of the two states.
    transitionElapsed_ += dt;
  }
  // Runs after the states have moved, so exit times see this step's time. A blend started here has
  // elapsed 0 and still shows its source fully in this frame.
  CheckTransitions();
  // Finishing before WritePose makes the last frame of a blend show the destination alone.
  if (inTransition_ && transitionElapsed_ >= transitionDuration_) {
    current_ = next_;
    inTransition_ = false;
  }
  WritePose();
  if (pendingEvents_.empty()) return;
  // Events run last: a receiver may change this animator or destroy its object.
  const Ref<Animator> self(this);
  // Takes the queue out of the member first, so a receiver that causes another Advance can't
  // change the list being walked.
  const std::vector<PendingEvent> events = std::move(pendingEvents_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  pendingEvents_.clear();
  for (const PendingEvent& e : events) {
    const AnimationClip* clip = e.clip.Get();
    // Checked before each event, since the previous receiver may have destroyed this animator,
    // released the clip or shortened its event list. self has to be tested before any member is
    // touched.
    if (!self || clip == nullptr || e.index >= clip->events.size()) break;
    const AnimationEvent& ev = clip->events[e.index];
    // The name is recorded only when nobody took the event, because && skips the insert otherwise;
    // the insert then succeeds just once per clip and function.
    if (AnimationEvents::Send(gameObject(), ev) == 0 &&
        warnedEvents_.insert(clip->name() + "/" + ev.functionName).second) {
      Log::Error("'" + gameObject().name() + "' AnimationEvent '" + ev.functionName +
                     "' on animation '" + clip->name() + "' has no receiver",
                 this);
    }
  }
}

}  // namespace engine
