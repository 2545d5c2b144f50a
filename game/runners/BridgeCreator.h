#pragma once
// BridgeCreator: picks up planks into the runner's stack and owns the runner's jump state and
// its last safe place (where a respawn returns). Pickups need the component enabled (from
// Character::Go); the per-step work needs IsActive (set by the drivers at the race start).
// Every physics step it probes under the feet and just ahead: over ground or a bridge it
// records the last safe place, over nothing it lays one plank from the stack under the
// runner, and with an empty stack over nothing the runner hops off the edge and falls.
// The course lies at height 0: a runner that is not in the air is held there.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class FX;
class PlatformInventory;
class PlatformPickup;
class Platform;

class BridgeCreator : public CoreBehaviour {
 public:
  std::string groundLayer = "Ground";
  std::string bridgeLayer = "Bridge";
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<PlatformInventory> inventory;
  engine::Ref<engine::Transform> emptyChecker;  // probe point ahead of the runner
  float emptyBridgeCheckerRadius = 0.1f;
  float groundCheckerRadius = 0.2f;
  float bridgeCheckSafeY = 2.0f;  // depth of the probe below emptyChecker
  engine::Ref<engine::Transform> buildBridgeInFrontPosition;  // laid planks' rotation
  engine::Ref<engine::Transform> buildBridgeBelowPosition;    // where a laid plank goes
  engine::Ref<Platform> bridgePrefab;
  engine::Ref<engine::Material> bridgeMaterial;
  engine::Ref<FX> dropBridgeFx;  // played at each plank laid; may be empty

  bool IsActive = false;
  bool inJump = false;
  float lastDropTime = 0.0f;
  float pickupRatio = 1.0f;  // planks gained per plank picked up
  bool isVibrationActive = false;
  int32_t playerIndex = 0;  // registration index in the round
  engine::Ref<engine::Transform> parentForBuiltPltaforms;
  engine::Event<PlatformPickup&> onPickPlateform;

  bool OnGround() const { return onGround; }
  bool OnBridge() const { return onBridge; }
  const engine::Vector3& LastValidPos() const { return lastValidPos; }
  int32_t PlanksLaid() const { return planksLaid; }  // since the runner was created
  const engine::Vector3& LastValidDirection() const { return lastValidDirection; }

  // Adds floor(pickupRatio x count + carried) - carried planks (none when that is <= 0).
  void AddPlatforms(int32_t count);
  void Jump(const engine::Vector3& addVelocity);
  // How far the carried planks reach when laid, in world units.
  float GetBridgeLength() const;
  engine::Material* coloredMaterial() const { return bridgeColoredMaterial.get(); }
  void SetColor(const engine::Color& color);
  void Setup(engine::Transform* builtPlatformsContainer) {
    parentForBuiltPltaforms = builtPlatformsContainer;
  }

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::Fields<BridgeCreator>& f);

 private:
  void LayPlank();

  std::unique_ptr<engine::Material> bridgeColoredMaterial;
  int groundMask = 0;
  int bridgeAndGroundMask = 0;
  int bridgeMask = 0;
  bool onGround = false;
  bool onBridge = false;
  engine::Vector3 lastValidPos{0.0f};
  int32_t planksLaid = 0;
  engine::Vector3 lastValidDirection{0.0f, 0.0f, 1.0f};
};

}  // namespace game
