#pragma once
// RunnerSounds: what a runner makes heard beyond its effects: the pickup blip, a step of the
// major scale higher for each plank on the stack; the hop as it leaves the ground; the
// knock-out of a runner it hits while burning; the crackle of its flames. The player's runner
// has playerSounds set: only its own pickups and hops are heard (a field of ten runners
// picking up planks would be noise); knock-outs and flames are heard from every runner.
// Sounds only: nothing here changes the round.

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/services/SFX.h"

namespace game {

class BridgeCreator;
class Character;

class RunnerSounds : public engine::Behaviour {
 public:
  static constexpr int kMaxPickupSteps = 14;  // two octaves up, then the pitch holds

  engine::Ref<Character> character;
  engine::Ref<BridgeCreator> bridgeCreator;
  bool playerSounds = false;
  SFX pickupSfx;
  SFX hopSfx;
  SFX knockOutSfx;
  engine::Ref<engine::AudioSource> crackle;  // a looping source on the flames

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<RunnerSounds>& f);

 private:
  void OnPickup();
  bool wasInJump_ = false;
  int32_t planksLaid_ = 0;
};

}  // namespace game
