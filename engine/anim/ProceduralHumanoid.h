#pragma once
// ProceduralHumanoid: poses a jointed low-poly figure (rigid parts under joint transforms)
// from its Animator, with no keyframes. The animator's current state picks the motion by its
// tag, or else its name: "Idle", "Run", "Jump", "Fall", "Climb", "Dance" (also "Win",
// "Victory"), "Die" (also "Dead"); unknown names stand still. A cross-fade between states
// blends the two motions, and every joint eases towards its target so switches never pop.
// The run cycle's cadence follows the float parameter `speedParameter` (world units per
// second) over `strideLength`.
//
//   engine::HumanoidFigure parts{bodyMesh, headMesh, limbMesh, runnerMaterial, runnerMaterial};
//   auto& poser = engine::ProceduralHumanoid::BuildFigure(runner, parts);
//   poser.speedParameter = "RunningSpeed";
//
// Posed in AnimatorSystem's step, after every animator.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"

namespace engine {

class Animator;
class Renderer;
class Mesh;
class Material;
class GameObject;

enum class HumanoidMotion { Idle, Run, Jump, Fall, Climb, Dance, Die };

// What BuildFigure makes the parts from (owned by the caller, typically the AssetDb).
struct HumanoidFigure {
  Mesh* body = nullptr;  // torso from y = 0 (hips) up, e.g. MeshFactory::RunnerBody(0.62, 0.27)
  Mesh* head = nullptr;  // centred, about 0.2 in radius
  Mesh* limb = nullptr;  // centred capsule about 0.32 long
  Material* bodyMaterial = nullptr;
  Material* limbMaterial = nullptr;
};

class ProceduralHumanoid : public Behaviour {
 public:
  static constexpr int kJointCount = 11;
  enum Joint {
    kHips,
    kSpine,
    kHead,
    kUpperArmL,
    kLowerArmL,
    kUpperArmR,
    kLowerArmR,
    kUpperLegL,
    kLowerLegL,
    kUpperLegR,
    kLowerLegR
  };

  Ref<Animator> animator;  // empty: the first Animator on this object or above
  // Indexed by Joint; missing joints are left alone.
  std::vector<Ref<Transform>> joints = std::vector<Ref<Transform>>(kJointCount);
  std::string speedParameter;  // float parameter of the animator; empty: runs at runSpeed
  float runSpeed = 5.0f;       // used without a speed parameter
  float strideLength = 1.5f;   // world units per full run cycle (two steps)
  float danceTempo = 2.0f;     // beats per second
  float smoothing = 14.0f;     // 1/s: how fast joints follow the target pose
  HumanoidMotion motion = HumanoidMotion::Idle;  // what plays without an animator
  // The figure shows and hides as one: each part renderer follows the body renderer's
  // enabled flag (hiding a runner disables its body), and, with partsUseBodyMaterial, its
  // material too (recolouring the body recolours the figure).
  Ref<Renderer> body;
  std::vector<Ref<Renderer>> parts;
  bool partsUseBodyMaterial = true;

  static HumanoidMotion MotionFromName(std::string_view name, bool* known = nullptr);
  // The motion the animator's current state (or the `motion` field) asks for.
  HumanoidMotion currentMotion() const;

  // Builds the figure's parts under `root` (feet at root's origin, facing +z, about 1.55
  // tall) and adds a ProceduralHumanoid to `root` with its joints, body (the torso, a
  // SkinnedMeshRenderer whose mesh a skin may replace) and parts set. Limbs use the body's
  // material unless `parts.limbMaterial` is given.
  static ProceduralHumanoid& BuildFigure(GameObject& root, const HumanoidFigure& parts);

  // One step of posing (AnimatorSystem calls this each frame).
  void Pose(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<ProceduralHumanoid>& f);

 private:
  struct Target {
    std::array<Vector3, kJointCount> euler{};  // degrees, on top of the rest rotation
    Vector3 hipOffset{0.0f};
  };
  Target Evaluate(HumanoidMotion m, float runAmount) const;
  Animator* FindAnimator() const;
  void CaptureRest();

  std::array<Quaternion, kJointCount> rest_{};
  Vector3 hipRest_{0.0f};
  bool hasRest_ = false;
  float phase_ = 0.0f;  // radians of the run cycle
  float clock_ = 0.0f;  // seconds, for the other motions
  Vector3 hipOffset_{0.0f};
};

}  // namespace engine
