#include "game/runners/BridgeCreator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/PlatformPickup.h"

namespace game {

void BridgeCreator::Reflect(engine::Fields<BridgeCreator>& f) {
  f.Inherit<CoreBehaviour>()("groundLayer", &BridgeCreator::groundLayer)(
      "bridgeLayer", &BridgeCreator::bridgeLayer)("body", &BridgeCreator::body)(
      "inventory", &BridgeCreator::inventory)("groundCheckerRadius",
                                              &BridgeCreator::groundCheckerRadius);
}

void BridgeCreator::Awake() {
  groundMask = engine::LayerMask::GetMask({groundLayer});
  bridgeMask = engine::LayerMask::GetMask({bridgeLayer});
}

void BridgeCreator::AddPlatforms(int32_t count) {
  if (!inventory) return;
  const int32_t carried = inventory->GetPlateformCount();
  const auto total =
      static_cast<int32_t>(std::floor(pickupRatio * static_cast<float>(count) + carried));
  for (int32_t k = total - carried; k > 0; --k) inventory->Add();
}

void BridgeCreator::Jump(const engine::Vector3& addVelocity) {
  if (body) body->SetVelocity(body->velocity() + addVelocity);
  onGround = false;
  onBridge = false;
  inJump = true;
}

void BridgeCreator::SetColor(const engine::Color& color) {
  if (inventory) inventory->SetColor(color);
}

void BridgeCreator::FixedUpdate() {
  if (!IsActive) return;
  const engine::Vector3 feet = transform().position();
  const bool groundFeet = engine::Physics::CheckSphere(feet, groundCheckerRadius, groundMask);
  const bool bridgeFeet = engine::Physics::CheckSphere(feet, groundCheckerRadius, bridgeMask);
  onGround = groundFeet;
  onBridge = bridgeFeet && !groundFeet;
  if (onGround || onBridge) {
    lastValidPos = feet;
    lastValidDirection = transform().forward();
  }
}

void BridgeCreator::OnTriggerEnter(engine::Collider& other) {
  if (!enabled()) return;
  auto* pickup = other.gameObject().GetComponentInParent<PlatformPickup>();
  if (pickup == nullptr || pickup->Picked()) return;
  pickup->WasPickedUp();
  AddPlatforms(1);
  onPickPlateform.Invoke(*pickup);
}

}  // namespace game
