#pragma once
// RunnerSounds: what a runner makes heard beyond its effects: the pickup blip, a step of the
// major scale higher for each plank on the stack; the hop as it leaves the ground; the
// knock-out of a runner it hits while burning; the crackle of its flames. The player's runner
// has playerSounds set: its pickups and hops are always heard. The field's pickups are heard
// only within fieldHearingDistance of the listener (the camera), from where they happen
// (their pickupSfx is positioned, quieter and less important than the player's sounds): a
// runner beside the player is heard, a field of ten far off would be noise. Knock-outs and
// flames are heard from every runner. Sounds only: nothing here changes the round.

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
  float fieldHearingDistance = 20.0f;  // world units from the listener
  SFX pickupSfx;
  SFX hopSfx;
  SFX knockOutSfx;
  engine::Ref<engine::AudioSource> crackle;  // a looping source on the flames

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<RunnerSounds>& f);

 private:
  void OnPickup();
  bool NearTheListener() const;
  bool wasInJump_ = false;
  int32_t planksLaid_ = 0;
};

}  // namespace game
