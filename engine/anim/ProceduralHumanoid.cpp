/*
 * Poses a jointed figure by formula instead of by clips. Each Pose call asks the animator for its
 * current state, and for the next one during a cross-fade, turns the state's tag or name into a
 * motion, lets Evaluate compute joint angles for it, and eases the joints towards them. The angles
 * are offsets from a rest pose, which CaptureRest must record before the first pose is written.
 * Two running values drive the movement: phase_ grows with the distance covered and clock_ with
 * time. BuildFigure makes a whole figure from a few meshes and attaches a poser that is ready to
 * run.
 */
#include "engine/anim/ProceduralHumanoid.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/render/Renderer.h"

namespace engine {

// Only settings are listed; the recorded rest, phase_ and clock_ belong to the running figure and
// are left out.
void ProceduralHumanoid::Reflect(Fields<ProceduralHumanoid>& f) {
  f("animator", &ProceduralHumanoid::animator);
  f("joints", &ProceduralHumanoid::joints);
  f("speedParameter", &ProceduralHumanoid::speedParameter);
  f("runSpeed", &ProceduralHumanoid::runSpeed);
  f("strideLength", &ProceduralHumanoid::strideLength);
  f("danceTempo", &ProceduralHumanoid::danceTempo);
  f("smoothing", &ProceduralHumanoid::smoothing);
  f("motion", &ProceduralHumanoid::motion);
  f("body", &ProceduralHumanoid::body);
  f("parts", &ProceduralHumanoid::parts);
  f("partsUseBodyMaterial", &ProceduralHumanoid::partsUseBodyMaterial);
}

// Looks for known words anywhere in the name, ignoring case: "Airborne" contains "air" and gives
// Fall. `known` may be null; it tells a real match from the Idle returned when nothing matches.
HumanoidMotion ProceduralHumanoid::MotionFromName(std::string_view name, bool* known) {
  std::string lower(name);
  // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
  // can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  struct Word {
    const char* word;
    HumanoidMotion motion;
  };
  // The order of this table decides, not the position in the name: "JumpRun" gives Run because
  // "run" is listed before "jump".
  static const Word kWords[] = {
      {"idle", HumanoidMotion::Idle},     {"run", HumanoidMotion::Run},
      {"jump", HumanoidMotion::Jump},     {"fall", HumanoidMotion::Fall},
      {"air", HumanoidMotion::Fall},      {"climb", HumanoidMotion::Climb},
      {"grip", HumanoidMotion::Climb},    {"dance", HumanoidMotion::Dance},
      {"victory", HumanoidMotion::Dance}, {"win", HumanoidMotion::Dance},
      {"die", HumanoidMotion::Die},       {"dead", HumanoidMotion::Die},
      {"death", HumanoidMotion::Die}};
  for (const Word& w : kWords) {
    if (lower.find(w.word) != std::string::npos) {
      if (known != nullptr) *known = true;
      return w.motion;
    }
  }
  if (known != nullptr) *known = false;
  return HumanoidMotion::Idle;
}

// An assigned animator wins; otherwise the parents are searched again on each call. May return
// null.
Animator* ProceduralHumanoid::FindAnimator() const {
  if (Animator* a = animator.Get()) return a;
  return GetComponentInParent<Animator>();
}

namespace {
// The state info carries hashes rather than the name, so the state is found again by hashing the
// controller's state names.
HumanoidMotion MotionOfState(const Animator& a, const AnimatorStateInfo& info) {
  const AnimatorController* c = a.runtimeAnimatorController.Get();
  if (c == nullptr) return HumanoidMotion::Idle;
  for (const AnimatorState& s : c->states) {
    if (Animator::StringToHash(s.name) != info.shortNameHash) continue;
    bool known = false;
    const HumanoidMotion byTag = ProceduralHumanoid::MotionFromName(s.tag, &known);
    // A tag with a known word overrides the name, so a state "RunHome" tagged "victory" dances; a
    // tag without one leaves the choice to the name.
    if (known) return byTag;
    return ProceduralHumanoid::MotionFromName(s.name);
  }
  return HumanoidMotion::Idle;
}
}  // namespace

// During a cross-fade this is still the motion of the state being left. Without an animator or
// controller, the `motion` field decides.
HumanoidMotion ProceduralHumanoid::currentMotion() const {
  const Animator* a = FindAnimator();
  if (a == nullptr || a->runtimeAnimatorController.Get() == nullptr) return motion;
  return MotionOfState(*a, a->GetCurrentAnimatorStateInfo(0));
}

// Takes the joints' present rotations as the rest, so it must run while the figure is unposed. The
// resize gives each joint index a slot, if only an empty one, and empty joints get an identity
// rest.
void ProceduralHumanoid::CaptureRest() {
  joints.resize(kJointCount);
  for (int i = 0; i < kJointCount; ++i) {
    Transform* t = joints[i].Get();
    rest_[i] = t != nullptr ? t->localRotation() : QuaternionIdentity();
  }
  if (Transform* hips = joints[kHips].Get()) hipRest_ = hips->localPosition();
  hasRest_ = true;
}

void ProceduralHumanoid::OnEnable() {
  // Captured once only: when the figure is enabled again its joints still hold the last pose,
  // which would otherwise become the new rest.
  if (!hasRest_) CaptureRest();
  gameObject().scene().GetOrAddSystem<AnimatorSystem>().Add(*this);
}

void ProceduralHumanoid::OnDisable() {
  // Uses GetSystem, so that disabling does not create a system merely to remove this poser from
  // it.
  if (auto* system = gameObject().scene().GetSystem<AnimatorSystem>()) system->Remove(*this);
}

// Computes the pose for one motion without changing anything, so Pose can call it twice in a frame
// to blend two motions. Joints that a case does not mention keep Target's initial values.
ProceduralHumanoid::Target ProceduralHumanoid::Evaluate(HumanoidMotion m, float run) const {
  Target t;
  auto& e = t.euler;
  const float s = phase_, c = clock_;
  switch (m) {
    case HumanoidMotion::Idle: {
      // At 2.2 radians per second one breath takes about 2.9 seconds; spine, arms and hips share
      // it so that they move together.
      const float breath = std::sin(c * 2.2f);
      e[kSpine] = {2.0f * breath, 0.0f, 0.0f};
      e[kHead] = {-1.5f * breath, 4.0f * std::sin(c * 0.7f), 0.0f};
      e[kUpperArmL] = {3.0f * breath, 0.0f, -7.0f};
      e[kUpperArmR] = {3.0f * breath, 0.0f, 7.0f};
      e[kLowerArmL] = e[kLowerArmR] = {-12.0f, 0.0f, 0.0f};
      t.hipOffset = {0.0f, 0.008f * breath, 0.0f};
      break;
    }
    case HumanoidMotion::Run: {
      // Legs swing opposite to each other and to the arms; knees fold on the way forward.
      const float a = std::clamp(run, 0.25f, 1.15f);
      // The clamp above keeps some swing at a standstill and limits it at high speed: run 0 gives
      // 0.25, run 1 swings the thighs by 42, and run 2 is held at 1.15, about 48.
      const float legL = std::sin(s), legR = std::sin(s + Mathf::kPI);
      e[kUpperLegL] = {-42.0f * legL * a, 0.0f, 0.0f};
      e[kUpperLegR] = {-42.0f * legR * a, 0.0f, 0.0f};
      // The knee trails the thigh by 1.3 radians. max() drops the negative half of the sine, so
      // the bend stays between 15 and 85 (times a) and never turns backwards.
      e[kLowerLegL] = {(15.0f + 70.0f * std::max(0.0f, std::sin(s - 1.3f))) * a, 0.0f, 0.0f};
      e[kLowerLegR] = {(15.0f + 70.0f * std::max(0.0f, std::sin(s + Mathf::kPI - 1.3f))) * a, 0.0f,
                       0.0f};
      e[kUpperArmL] = {45.0f * legL * a, 0.0f, -9.0f};
      e[kUpperArmR] = {45.0f * legR * a, 0.0f, 9.0f};
      e[kLowerArmL] = e[kLowerArmR] = {-75.0f, 0.0f, 0.0f};
      e[kSpine] = {12.0f * a, 7.0f * std::sin(s) * a, 0.0f};
      e[kHead] = {-8.0f * a, -5.0f * std::sin(s) * a, 0.0f};
      // abs(cos) peaks twice per cycle, so the body rises as the legs pass each other and sinks
      // when they are furthest apart, by 0.035 each way at a = 1.
      t.hipOffset = {0.0f, (0.07f * std::abs(std::cos(s)) - 0.035f) * a, 0.0f};
      break;
    }
    // A fixed pose: the movement into it comes from the easing in Pose.
    case HumanoidMotion::Jump: {
      e[kUpperLegL] = {-55.0f, 0.0f, -4.0f};
      e[kUpperLegR] = {-30.0f, 0.0f, 4.0f};
      e[kLowerLegL] = {85.0f, 0.0f, 0.0f};
      e[kLowerLegR] = {60.0f, 0.0f, 0.0f};
      e[kUpperArmL] = {-150.0f, 0.0f, -22.0f};
      e[kUpperArmR] = {-150.0f, 0.0f, 22.0f};
      e[kLowerArmL] = e[kLowerArmR] = {-15.0f, 0.0f, 0.0f};
      e[kSpine] = {-6.0f, 0.0f, 0.0f};
      e[kHead] = {-10.0f, 0.0f, 0.0f};
      break;
    }
    case HumanoidMotion::Fall: {
      // Arms flail, legs kick.
      e[kUpperArmL] = {30.0f * std::sin(c * 11.0f), 0.0f, -(105.0f + 28.0f * std::sin(c * 14.0f))};
      // The extra 1.0 in the sine shifts this arm against the left one, so the two do not flail as
      // mirror images.
      e[kUpperArmR] = {-30.0f * std::sin(c * 11.0f), 0.0f,
                       105.0f + 28.0f * std::sin(c * 14.0f + 1.0f)};
      e[kLowerArmL] = {-30.0f, 0.0f, -25.0f * std::sin(c * 13.0f)};
      e[kLowerArmR] = {-30.0f, 0.0f, 25.0f * std::sin(c * 13.0f)};
      e[kUpperLegL] = {-35.0f * std::sin(c * 9.0f) - 15.0f, 0.0f, -6.0f};
      e[kUpperLegR] = {35.0f * std::sin(c * 9.0f) - 15.0f, 0.0f, 6.0f};
      e[kLowerLegL] = e[kLowerLegR] = {45.0f, 0.0f, 0.0f};
      e[kSpine] = {-12.0f, 0.0f, 6.0f * std::sin(c * 7.0f)};
      e[kHead] = {-18.0f, 0.0f, 0.0f};
      break;
    }
    case HumanoidMotion::Climb: {
      // k runs from -1 to 1 and enters left and right with opposite signs: at k = 1 the left thigh
      // is at -90 and the right at -10.
      const float k = std::sin(c * 6.0f);
      e[kUpperArmL] = {-160.0f + 25.0f * k, 0.0f, -12.0f};
      e[kUpperArmR] = {-160.0f - 25.0f * k, 0.0f, 12.0f};
      e[kLowerArmL] = {-25.0f - 20.0f * std::max(0.0f, k), 0.0f, 0.0f};
      e[kLowerArmR] = {-25.0f - 20.0f * std::max(0.0f, -k), 0.0f, 0.0f};
      e[kUpperLegL] = {-65.0f - 25.0f * k, 0.0f, 0.0f};
      e[kUpperLegR] = {-35.0f + 25.0f * k, 0.0f, 0.0f};
      e[kLowerLegL] = e[kLowerLegR] = {75.0f, 0.0f, 0.0f};
      e[kSpine] = {22.0f, 0.0f, 0.0f};
      e[kHead] = {-25.0f, 0.0f, 0.0f};
      break;
    }
    case HumanoidMotion::Dance: {
      // danceTempo is in cycles per second: at 2, b makes a full turn every half second. bounce
      // peaks twice per turn, while the b * 0.5 terms below sway once in two turns.
      const float b = c * 2.0f * Mathf::kPI * danceTempo;
      const float bounce = std::abs(std::sin(b));
      e[kUpperArmL] = {-10.0f, 0.0f, -(140.0f + 22.0f * std::sin(b))};
      e[kUpperArmR] = {-10.0f, 0.0f, 140.0f + 22.0f * std::sin(b + Mathf::kPI)};
      e[kLowerArmL] = {0.0f, 0.0f, -35.0f * std::sin(b)};
      e[kLowerArmR] = {0.0f, 0.0f, 35.0f * std::sin(b)};
      e[kUpperLegL] = {-18.0f * bounce, 0.0f, -5.0f};
      e[kUpperLegR] = {-18.0f * bounce, 0.0f, 5.0f};
      e[kLowerLegL] = e[kLowerLegR] = {34.0f * bounce, 0.0f, 0.0f};
      e[kSpine] = {0.0f, 12.0f * std::sin(b * 0.5f), 10.0f * std::sin(b * 0.5f)};
      e[kHead] = {0.0f, 0.0f, -12.0f * std::sin(b * 0.5f)};
      t.hipOffset = {0.06f * std::sin(b * 0.5f), 0.06f * bounce - 0.05f, 0.0f};
      break;
    }
    case HumanoidMotion::Die: {
      e[kSpine] = {-65.0f, 0.0f, 0.0f};
      e[kHead] = {-20.0f, 0.0f, 0.0f};
      e[kUpperArmL] = {-40.0f, 0.0f, -75.0f};
      e[kUpperArmR] = {-40.0f, 0.0f, 75.0f};
      e[kLowerArmL] = e[kLowerArmR] = {-10.0f, 0.0f, 0.0f};
      e[kUpperLegL] = {-35.0f, 0.0f, -8.0f};
      e[kUpperLegR] = {-20.0f, 0.0f, 8.0f};
      e[kLowerLegL] = e[kLowerLegR] = {25.0f, 0.0f, 0.0f};
      t.hipOffset = {0.0f, -0.22f, 0.0f};
      break;
    }
  }
  return t;
}

// Works in a fixed order: choose the motions, advance the clocks, evaluate, then move the joints.
// AnimatorSystem calls it after stepping the animators, so the states read here are this frame's.
void ProceduralHumanoid::Pose(float dt) {
  if (!hasRest_) CaptureRest();
  Animator* a = FindAnimator();
  HumanoidMotion from = motion, to = motion;
  float blend = 0.0f;
  float speed = runSpeed;
  if (a != nullptr && a->runtimeAnimatorController.Get() != nullptr) {
    from = MotionOfState(*a, a->GetCurrentAnimatorStateInfo(0));
    to = from;
    if (a->IsInTransition(0)) {
      to = MotionOfState(*a, a->GetNextAnimatorStateInfo(0));
      blend = a->GetAnimatorTransitionInfo(0).normalizedTime;
    }
    // GetFloat returns 0 for an unknown or mistyped parameter, which stops the stride; runSpeed
    // applies only without a controller or without a parameter name.
    if (!speedParameter.empty()) speed = a->GetFloat(speedParameter);
  }
  clock_ += dt;
  // One full cycle per strideLength travelled: speed 5, stride 2.5 and dt 0.02 add about 0.25
  // radians. The lower limit of 0.05 avoids dividing by zero.
  phase_ += 2.0f * Mathf::kPI * std::abs(speed) / std::max(strideLength, 0.05f) * dt;
  // Wraps after 64 whole turns, where the sines repeat, so the pose does not jump and the float
  // keeps its precision.
  phase_ = std::fmod(phase_, 2.0f * Mathf::kPI * 64.0f);
  const float runAmount = std::abs(speed) / 5.0f;
  const Target ta = Evaluate(from, runAmount);
  const Target tb = from == to ? ta : Evaluate(to, runAmount);
  // The exponential makes the easing independent of the frame rate: with smoothing 10, one step of
  // 0.02 s covers about 18% of the way, the same as two steps of 0.01 s. A negative dt counts as
  // 0.
  const float follow = 1.0f - std::exp(-smoothing * std::max(dt, 0.0f));
  // joints is open to outside changes, so it may have become shorter since the capture; the loop
  // and the hips below index it up to kJointCount.
  if (joints.size() < static_cast<std::size_t>(kJointCount)) joints.resize(kJointCount);
  for (int i = 0; i < kJointCount; ++i) {
    Transform* joint = joints[i].Get();
    if (joint == nullptr || i == kHips) continue;
    const Quaternion qa = Quat::Euler(ta.euler[i]), qb = Quat::Euler(tb.euler[i]);
    // The offset is applied on top of the rest rotation, so joints that are turned at rest keep
    // that turn. A blend of 0 gives the current state's pose alone.
    const Quaternion target = rest_[i] * Quat::Slerp(qa, qb, blend);
    joint->SetLocalRotation(Quat::Slerp(joint->localRotation(), target, follow));
  }
  if (const Renderer* b = body.Get()) {
    // Stays null when the parts have their own material or the body has none; visibility is still
    // copied then.
    Material* look = partsUseBodyMaterial ? b->sharedMaterial() : nullptr;
    for (const Ref<Renderer>& ref : parts) {
      Renderer* part = ref.Get();
      if (part == nullptr) continue;
      if (part->enabled() != b->enabled()) part->SetEnabled(b->enabled());
      if (look != nullptr && part->sharedMaterial() != look) part->SetSharedMaterial(look);
    }
  }
  if (Transform* hips = joints[kHips].Get()) {
    const Vector3 target = glm::mix(ta.hipOffset, tb.hipOffset, blend);
    // The eased offset is kept in its own field and added to the fixed rest position; adding it to
    // the present position would make the hips drift.
    hipOffset_ = glm::mix(hipOffset_, target, follow);
    hips->SetLocalPosition(hipRest_ + hipOffset_);
  }
}

// Creates the objects below root from parent to child, as each node needs its parent's transform,
// and returns the poser added to root.
ProceduralHumanoid& ProceduralHumanoid::BuildFigure(GameObject& root, const HumanoidFigure& parts) {
  Scene& scene = root.scene();
  auto node = [&](const char* name, Transform* parent, const Vector3& pos) -> Transform& {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.SetLayer(root.layer());
    go.transform().SetLocalPosition(pos);
    return go.transform();
  };
  // Set by the single skinned part, the torso; Pose copies its visibility, and possibly its
  // material, to the other parts.
  Renderer* bodyRenderer = nullptr;
  std::vector<Ref<Renderer>> partRenderers;
  auto part = [&](const char* name, Transform& parent, Mesh* mesh, Material* material,
                  const Vector3& pos, float scale, bool skinned) {
    Transform& t = node(name, &parent, pos);
    t.SetLocalScale(Vector3(scale));
    if (skinned) {
      auto& r = t.gameObject().AddComponent<SkinnedMeshRenderer>();
      r.sharedMesh = mesh;
      r.sharedMaterials = {material};
      bodyRenderer = &r;
    } else {
      t.gameObject().AddComponent<MeshFilter>().sharedMesh = mesh;
      auto& r = t.gameObject().AddComponent<MeshRenderer>();
      r.sharedMaterials = {material};
      partRenderers.emplace_back(&r);
    }
  };
  Material* limbMat = parts.limbMaterial != nullptr ? parts.limbMaterial : parts.bodyMaterial;

  Transform& body = node("Body", &root.transform(), Vector3(0.0f));
  Transform& hips = node("Hips", &body, {0.0f, 0.58f, 0.0f});
  Transform& spine = node("Spine", &hips, Vector3(0.0f));
  part("Torso", spine, parts.body, parts.bodyMaterial, {0.0f, -0.04f, 0.0f}, 1.0f, true);
  Transform& head = node("Head", &spine, {0.0f, 0.66f, 0.0f});
  part("HeadMesh", head, parts.head, parts.bodyMaterial, {0.0f, 0.12f, 0.0f}, 1.0f, false);
  // `side` mirrors the limb: -1 puts the shoulder at x = -0.29, 1 at 0.29. Each mesh hangs below
  // its joint, so turning the joint swings the limb from its upper end.
  auto arm = [&](const char* upper, const char* lower, float side) {
    Transform& u = node(upper, &spine, {0.29f * side, 0.47f, 0.0f});
    part("Mesh", u, parts.limb, limbMat, {0.0f, -0.13f, 0.0f}, 0.9f, false);
    Transform& l = node(lower, &u, {0.0f, -0.27f, 0.0f});
    part("Mesh", l, parts.limb, limbMat, {0.0f, -0.13f, 0.0f}, 0.85f, false);
    return std::pair<Transform*, Transform*>(&u, &l);
  };
  auto leg = [&](const char* upper, const char* lower, float side) {
    // Legs hang from the hips, not from the spine, so leaning the upper body does not move them.
    Transform& u = node(upper, &hips, {0.13f * side, 0.0f, 0.0f});
    part("Mesh", u, parts.limb, limbMat, {0.0f, -0.14f, 0.0f}, 1.1f, false);
    Transform& l = node(lower, &u, {0.0f, -0.28f, 0.0f});
    part("Mesh", l, parts.limb, limbMat, {0.0f, -0.13f, 0.0f}, 1.1f, false);
    return std::pair<Transform*, Transform*>(&u, &l);
  };
  const auto [armL, foreL] = arm("UpperArmL", "LowerArmL", -1.0f);
  const auto [armR, foreR] = arm("UpperArmR", "LowerArmR", 1.0f);
  const auto [legL, shinL] = leg("UpperLegL", "LowerLegL", -1.0f);
  const auto [legR, shinR] = leg("UpperLegR", "LowerLegR", 1.0f);

  auto& poser = root.AddComponent<ProceduralHumanoid>();
  // The order must match the joint indices that Evaluate and Pose use, starting with the hips.
  poser.joints = {&hips, &spine, &head, armL, foreL, armR, foreR, legL, shinL, legR, shinR};
  poser.body = bodyRenderer;
  poser.parts = std::move(partRenderers);
  // A separate limb material must survive, so Pose may copy the body's only when both are the same
  // or none was given.
  poser.partsUseBodyMaterial =
      parts.limbMaterial == nullptr || parts.limbMaterial == parts.bodyMaterial;
  // Called explicitly because the joints are assigned only after AddComponent: a rest captured on
  // enabling before that would hold no joints, and hasRest_ would keep it.
  poser.CaptureRest();
  return poser;
}

}  // namespace engine
