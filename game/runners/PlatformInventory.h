#pragma once
// PlatformInventory: the planks a runner carries, shown as a column of pooled planks on its
// back (one PlatformInInventory per plank, bottom first). The column sways with a damped
// spring on its top as the runner turns, turns see-through on an AI runner while it stands
// between the camera and the player, and can be thrown off as loose physical planks.
//
//   stack.SetColor(runnerColour);
//   stack.Add();                    // one plank more, from the pool
//   stack.PlayAddAnimation();       // once per batch of additions
//   stack.Remove();                 // the top plank back to the pool

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/foundation/SeededRandom.h"

namespace game {

class PlatformInInventory;

class PlatformInventory : public engine::Behaviour {
 public:
  // Authored.
  engine::Ref<PlatformInInventory> platformPrefab;
  engine::Vector3 platformsOffset{0.0f, 0.13f, 0.0f};  // between consecutive planks, local
  engine::Ref<engine::Material> bridgeMaterial;
  engine::Ref<engine::Material> bridgeMaterialTransparent;
  engine::Ref<engine::Transform> fakeStackTransform;
  engine::Ref<engine::Renderer> fakeStackRenderer;
  engine::Ref<engine::Animator> stackAnimator;
  float throwMinForce = 2.0f;                   // impulse of the first thrown plank
  float throwForceAdd = 0.3f;                   // added per further plank
  engine::Vector3 throwDir{0.0f, 1.0f, -1.0f};  // stack-local
  // Each thrown plank leaves on a heading of its own, up to throwSpread degrees off throwDir
  // (sideways; half that up or down), spinning at up to throwTumble radians per second about
  // an axis of its own, so a stack bursts off the back instead of flying as one stiff line.
  float throwSpread = 30.0f;
  float throwTumble = 8.0f;
  float stackTopSpringForce = 60.0f;
  float stackTopDampForce = -8.0f;  // added to the acceleration, so negative damps
  int32_t stackCurveStartIdx = 2;
  float stackTopMaxDeltaPerIdx = 0.04f;  // units of sway per carried plank
  engine::AnimationCurve stackCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

  // Run-time.
  bool transparent = false;  // tested only in a presented scene
  engine::Ref<engine::Transform> human;  // the player's runner; set on AI runners only
  engine::Ref<engine::Transform> cam;
  engine::Vector3 stackTopVelocity{0.0f};
  engine::Vector3 currentTop{0.0f};  // world space

  int32_t GetPlateformCount() const { return static_cast<int32_t>(platforms.size()); }
  PlatformInInventory& GetPlateformIdx(int32_t idx) const;
  void Add();
  void PlayAddAnimation();
  void Remove();
  void ThrowAll();
  void Clear();
  void SetColor(const engine::Color& color);
  // The throws' spread and spin are drawn from a stream of their own, seeded per runner by
  // the round (from its seed), so a round replays with the same planks landing the same way.
  void SeedThrows(int32_t seed) { throwRandom = SeededRandom(seed); }
  void SetupTransparency(engine::Transform* humanPlayer, engine::Transform* camera) {
    human = humanPlayer;
    cam = camera;
  }
  // The see-through test: the stack at s lies nearer the camera c than the player h along
  // the camera-to-player direction (heights of the stack and camera ignored).
  static bool ShouldBeTransparent(const engine::Vector3& s, const engine::Vector3& h,
                                  const engine::Vector3& c);

  engine::Material* coloredMaterial() const { return bridgeColoredMaterial.get(); }
  engine::Material* coloredMaterialTransparent() const {
    return bridgeColoredMaterialTransparent.get();
  }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::Fields<PlatformInventory>& f);

 private:
  engine::Material* CurrentMaterial() const;
  void ApplyMaterial(PlatformInInventory& plank) const;
  void RefreshFakeStack();
  void Sway(float dt);
  // Puts the planks the last sway covered where it swayed them to.
  void PlaceColumn();

  int animationIncreaseId = 0;
  std::unique_ptr<engine::Material> bridgeColoredMaterial;
  std::unique_ptr<engine::Material> bridgeColoredMaterialTransparent;
  std::vector<engine::Ref<PlatformInInventory>> platforms;
  bool topPlaced = false;
  // The last sway's column (world space, and this transform as it stood), laid onto the
  // first unplaced_ planks when they are next read, or at once in a presented scene.
  struct Column {
    engine::Vector3 base{0.0f}, top{0.0f}, bent{0.0f};
    engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Matrix4x4 matrix{1.0f};
    int32_t count = 0;
  };
  Column column_;
  int32_t unplaced_ = 0;
  SeededRandom throwRandom{0};
};

}  // namespace game
