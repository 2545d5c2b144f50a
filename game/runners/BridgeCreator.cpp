/*
 * Turns a stack of planks into support under a runner. While IsActive, a physics step either
 * watches for the end of a jump or pins the runner to height 0, probes ground and bridge, and then
 * records the place, lays a plank or starts a hop. Pickups come in by trigger and reach the stack
 * through AddPlatforms, and LayPlank takes from the same stack. Awake has to build the layer masks
 * before the first probe, and SetColor has to make the tinted material before a plank can wear it.
 */
#include "game/runners/BridgeCreator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/foundation/PoolsManager.h"
#include "game/runners/Platform.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/PlatformPickup.h"
#include "game/services/FX.h"
#include "game/services/VibrationManager.h"

namespace game {

namespace {
// Trigger volumes are left out of the probes, so a pickup or a trigger zone on a probed layer does
// not count as support.
constexpr auto kSolidOnly = engine::QueryTriggerInteraction::Ignore;
using Vibration = VibrationManager::VibrationType;
}

void BridgeCreator::Reflect(engine::Fields<BridgeCreator>& f) {
  f.Inherit<CoreBehaviour>();
  f("groundLayer", &BridgeCreator::groundLayer);
  f("bridgeLayer", &BridgeCreator::bridgeLayer);
  f("body", &BridgeCreator::body);
  f("inventory", &BridgeCreator::inventory);
  f("emptyChecker", &BridgeCreator::emptyChecker);
  f("emptyBridgeCheckerRadius", &BridgeCreator::emptyBridgeCheckerRadius);
  f("groundCheckerRadius", &BridgeCreator::groundCheckerRadius);
  f("bridgeCheckSafeY", &BridgeCreator::bridgeCheckSafeY);
  f("buildBridgeInFrontPosition", &BridgeCreator::buildBridgeInFrontPosition);
  f("buildBridgeBelowPosition", &BridgeCreator::buildBridgeBelowPosition);
  f("bridgePrefab", &BridgeCreator::bridgePrefab);
  f("bridgeMaterial", &BridgeCreator::bridgeMaterial);
  f("dropBridgeFx", &BridgeCreator::dropBridgeFx);
}

void BridgeCreator::Awake() {
  groundMask = engine::LayerMask::GetMask({groundLayer});
  bridgeMask = engine::LayerMask::GetMask({bridgeLayer});
  bridgeAndGroundMask = engine::LayerMask::GetMask({groundLayer, bridgeLayer});
}

void BridgeCreator::AddPlatforms(int32_t count) {
  if (!inventory) return;
  const int32_t carried = inventory->GetPlateformCount();
  // The carried count is whole, so the fraction lost is that of this call's gain. With ratio 1.5
  // and 4 carried, a count of 1 gives floor(5.5) = 5, one plank more, while a count of 2 gives 7,
  // three more. Two single pickups therefore gain less than one call for both.
  const auto total =
      static_cast<int32_t>(std::floor(pickupRatio * static_cast<float>(count) + carried));
  for (int32_t k = total - carried; k > 0; --k) inventory->Add();
  inventory->PlayAddAnimation();
}

void BridgeCreator::Jump(const engine::Vector3& addVelocity) {
  // The push is added to the current velocity, so the runner keeps its forward speed through the
  // hop. A zero push just starts a fall.
  if (body) body->SetVelocity(body->velocity() + addVelocity);
  onGround = false;
  onBridge = false;
  inJump = true;
}

float BridgeCreator::GetBridgeLength() const {
  if (!inventory) return 0.0f;
  float perPlank =
      buildBridgeInFrontPosition ? buildBridgeInFrontPosition->localPosition().z : 0.0f;
  // A plank reaches the front marker's local offset plus just under half its scaled box length.
  // With an offset of 0.5 and a box 1 long that is 0.5 + 0.49975, so ten planks reach about 9.998.
  if (bridgePrefab && bridgePrefab->boxCollider) {
    const engine::BoxCollider& box = *bridgePrefab->boxCollider;
    perPlank += box.size.z * box.transform().lossyScale().z / 2.001f;
  }
  return perPlank * static_cast<float>(inventory->GetPlateformCount());
}

void BridgeCreator::SetColor(const engine::Color& color) {
  // The tint goes on a clone owned by this component, which leaves the shared bridgeMaterial as it
  // was for other runners.
  if (bridgeMaterial) {
    bridgeColoredMaterial = bridgeMaterial->Clone();
    bridgeColoredMaterial->SetColor(color);
  }
  if (inventory) inventory->SetColor(color);
}

void BridgeCreator::FixedUpdate() {
  if (!IsActive) return;
  const bool hasPlanks = inventory && inventory->GetPlateformCount() > 0;
  engine::Vector3 feet = body ? body->position() : transform().position();

  if (inJump) {
    // Without this test the sphere would still touch the surface just left and end the jump on its
    // first step.
    if (body && body->velocity().y >= 0.1f) return;  // still rising
    if (engine::Physics::CheckSphere(feet, groundCheckerRadius, bridgeAndGroundMask, kSolidOnly)) {
      inJump = false;
    }
    // A runner with planks that comes down to the course's plane lands there and lays planks
    // under itself; one without keeps falling.
    if (hasPlanks && feet.y <= 0.0f) inJump = false;
    // The step that ends a jump stops here too; pinning and probing start with the next one.
    return;
  }

  // Height and vertical speed are cleared together, otherwise gravity would build up speed from
  // step to step under a runner that is being held in place.
  feet.y = 0.0f;
  if (body) {
    body->SetPosition(feet);
    const engine::Vector3 v = body->velocity();
    body->SetVelocity(engine::Vector3(v.x, 0.0f, v.z));
  } else {
    transform().SetPosition(feet);
  }

  // The probes, in the order that settles it: ground under the feet or ahead makes it ground
  // whatever else is there, so the later ones are asked only when the earlier found nothing.
  engine::Vector3 ahead(0.0f), below(0.0f);
  if (emptyChecker) {
    // The probe point moves with the runner's body, which this step may already have moved.
    ahead = feet + (emptyChecker->position() - transform().position());
    below = ahead - engine::Vector3(0.0f, bridgeCheckSafeY, 0.0f);
  }
  // Support at the feet or ahead is enough. The capsule finds the far bank before the runner steps
  // on it, which saves a plank, and the sphere still holds a runner whose probe point has already
  // passed an edge. Without an emptyChecker the sphere decides alone.
  auto probe = [&](int mask) {
    return engine::Physics::CheckSphere(feet, groundCheckerRadius, mask, kSolidOnly) ||
           (emptyChecker && engine::Physics::CheckCapsule(ahead, below, emptyBridgeCheckerRadius,
                                                          mask, kSolidOnly));
  };
  onGround = probe(groundMask);
  const bool bridge = !onGround && probe(bridgeMask);

  if (onGround || bridge) {
    onBridge = bridge;
  } else if (!hasPlanks) {
    if (isVibrationActive) VibrationManager::Vibrate(Vibration::MEDIUM);
    if (const CoreDef* def = GetCoreDef()) {
      Jump(engine::Vector3(0.0f, def->GetPlayerDef().jumpStrength, 0.0f));
    } else {
      // With no definition to give a jump strength the runner still enters the jump state, so it
      // falls instead of being held at height 0.
      Jump(engine::Vector3(0.0f));
    }
  } else {
    onGround = false;
    onBridge = true;
    LayPlank();
  }

  // Jump has cleared both flags, so a step that hops off an edge leaves the place recorded by an
  // earlier supported step. A respawn thus does not return the runner to the empty spot.
  if (onGround || onBridge) {
    lastValidPos = feet;
    lastValidDirection = transform().forward();
  }
}

void BridgeCreator::LayPlank() {
  if (bridgePrefab) {
    engine::Transform* runnerParent = transform().parent();
    const engine::Vector3 b =
        buildBridgeBelowPosition ? buildBridgeBelowPosition->position() : transform().position();
    const engine::Quaternion rotation = buildBridgeInFrontPosition
                                            ? buildBridgeInFrontPosition->rotation()
                                            : transform().rotation();
    // The height is forced to 0, so the deck stays level whatever height the marker has during the
    // run animation.
    Platform* plank = PoolsManager::InstantiatePrefab(
        *bridgePrefab, runnerParent, engine::Vector3(b.x, 0.0f, b.z), rotation, true);
    if (plank != nullptr) {
      engine::Transform* container =
          parentForBuiltPltaforms ? parentForBuiltPltaforms.Get() : runnerParent;
      plank->transform().SetParent(container, true);
      if (plank->renderer && bridgeColoredMaterial) {
        plank->renderer->sharedMaterials = {bridgeColoredMaterial.get()};
      }
      plank->SetIndex(playerIndex);
      ++planksLaid;
      FX::TryPlayInstance(dropBridgeFx.Get(), &plank->transform(), runnerParent);
      // The next probe of this step or the next one must find the new plank.
      engine::Physics::SyncTransforms();
    }
  }
  // The plank is spent even if none could be created, so the stack still runs down and the runner
  // hops once it is empty.
  if (inventory) inventory->Remove();
  // Character reads this time to heat the runner at the dropping rate for half a second and to
  // feed the animator.
  lastDropTime = engine::Time::time();
  if (isVibrationActive) VibrationManager::Vibrate(Vibration::SMALL);
}

void BridgeCreator::OnTriggerEnter(engine::Collider& other) {
  if (!enabled()) return;
  auto* pickup = other.gameObject().GetComponentInParent<PlatformPickup>();
  // A pickup already taken is turned away here, so a second collider or a second runner touching
  // it gains nothing.
  if (pickup == nullptr || pickup->Picked()) return;
  pickup->WasPickedUp();
  AddPlatforms(1);
  if (isVibrationActive) VibrationManager::Vibrate(Vibration::SMALL);
  // Listeners are told last, when the stack already holds the new planks.
  onPickPlateform.Invoke(*pickup);
}

}  // namespace game
