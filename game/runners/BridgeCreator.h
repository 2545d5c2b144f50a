#pragma once
// BridgeCreator: picks up planks into the runner's stack and owns the runner's jump state and
// its last safe place (where a respawn returns). Pickups need the component enabled (from
// Character::Go); the per-step work needs IsActive (set by the drivers at the race start).
// This version tracks the last place the runner stood on ground or bridge; laying planks
// over water builds on it.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics/Rigidbody.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class PlatformInventory;
class PlatformPickup;

class BridgeCreator : public CoreBehaviour {
 public:
  std::string groundLayer = "Ground";
  std::string bridgeLayer = "Bridge";
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<PlatformInventory> inventory;
  float groundCheckerRadius = 0.2f;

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
  const engine::Vector3& LastValidDirection() const { return lastValidDirection; }

  // Adds floor(pickupRatio x count + carried) - carried planks (none when that is <= 0).
  void AddPlatforms(int32_t count);
  void Jump(const engine::Vector3& addVelocity);
  void SetColor(const engine::Color& color);
  void Setup(engine::Transform* builtPlatformsContainer) {
    parentForBuiltPltaforms = builtPlatformsContainer;
  }

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::Fields<BridgeCreator>& f);

 private:
  int groundMask = 0;
  int bridgeMask = 0;
  bool onGround = false;
  bool onBridge = false;
  engine::Vector3 lastValidPos{0.0f};
  engine::Vector3 lastValidDirection{0.0f, 0.0f, 1.0f};
};

}  // namespace game
