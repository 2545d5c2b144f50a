/*
 * Plays a runner's own sounds from two sources. Pickups and knock-outs arrive as events hooked up
 * in Awake, while hops and flames are found by Update, which compares the present state with the
 * last frame's or with what the crackle source is doing. Update also logs planks laid by the
 * player's runner.
 */
#include "game/runners/RunnerSounds.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/PlatformInventory.h"
#include "game/services/AudioManager.h"
#include "game/services/SFXInstance.h"

namespace game {

void RunnerSounds::Reflect(engine::Fields<RunnerSounds>& f) {
  f("character", &RunnerSounds::character);
  f("bridgeCreator", &RunnerSounds::bridgeCreator);
  f("playerSounds", &RunnerSounds::playerSounds);
  f("fieldHearingDistance", &RunnerSounds::fieldHearingDistance);
  f("pickupSfx", &RunnerSounds::pickupSfx);
  f("hopSfx", &RunnerSounds::hopSfx);
  f("knockOutSfx", &RunnerSounds::knockOutSfx);
  f("crackle", &RunnerSounds::crackle);
}

void RunnerSounds::Awake() {
  engine::Ref<RunnerSounds> self(this);
  if (bridgeCreator) {
    bridgeCreator->onPickPlateform.AddListener([self](PlatformPickup&) {
      if (self) self->OnPickup();
    });
    // Planks laid before now are taken as known, so the first Update does not log them.
    planksLaid_ = bridgeCreator->PlanksLaid();
  }
  if (character) {
    character->onKillOpponent.AddListener([self](Character& victim) {
      if (!self) return;
      self->knockOutSfx.Play(&victim.transform());
    });
  }
}

bool RunnerSounds::NearTheListener() const {
  auto manager = AudioManager::Instance();
  // The audio manager's listener comes first, then the main camera; with neither, the runner
  // counts as out of hearing.
  const engine::Transform* ears =
      manager && manager->listener ? &manager->listener->transform() : nullptr;
  if (ears == nullptr) {
    if (const engine::Camera* cam = engine::Camera::main()) ears = &cam->transform();
  }
  if (ears == nullptr) return false;
  return glm::length(transform().position() - ears->position()) <= fieldHearingDistance;
}

void RunnerSounds::OnPickup() {
  if (!bridgeCreator || (!playerSounds && !NearTheListener())) return;
  const int32_t stack =
      bridgeCreator->inventory ? bridgeCreator->inventory->GetPlateformCount() : 1;
  if (playerSounds) {
    engine::Log::Debugf("Sound: pickup, stack {}, at {:.3f} s", stack,
                        engine::Time::timeAsDouble());
  }
  if (SFXInstance* blip = pickupSfx.Play(&transform())) {
    // A stack of 1 plays the base note, 5 plays step 4, and 20 is held at step 14; an empty stack
    // also gives step 0.
    blip->RisingPitchShiftingScale(SFXInstance::majorScale,
                                   std::clamp(stack - 1, 0, kMaxPickupSteps));
  }
}

void RunnerSounds::Update() {
  if (bridgeCreator) {
    const bool inJump = bridgeCreator->inJump;
    // Sounds on the change from ground to jump, so one jump gives one hop however many frames it
    // lasts.
    if (playerSounds && inJump && !wasInJump_) hopSfx.Play(&transform());
    wasInJump_ = inJump;
    // The lay sound is the plank effect's own; this notes it for the log.
    const int32_t laid = bridgeCreator->PlanksLaid();
    if (playerSounds && laid != planksLaid_) {
      engine::Log::Debugf("Sound: plank laid ({} in all), at {:.3f} s", laid,
                          engine::Time::timeAsDouble());
    }
    planksLaid_ = laid;
  }
  if (crackle && character) {
    const bool burning = character->OnFire() && !character->Dead();
    // The isPlaying test keeps the loop from being restarted on each frame of the fire.
    if (burning && !crackle->isPlaying() && crackle->isActiveAndEnabled()) crackle->Play();
    if (!burning && crackle->isPlaying()) crackle->Stop();
  }
}

}  // namespace game
