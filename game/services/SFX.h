#pragma once
// SFX: a plain sound description (a clip, the mixer group it goes through, and optionally
// the sound object template to play it with). Play makes the short-lived sound object.
//
//   SFX blip{.clip = assets.Find<engine::AudioClip>("pickup"), .group = sfxGroup};
//   if (SFXInstance* s = blip.Play(&runner.transform())) s->RisingPitchShiftingSemiTone(4);
//
// Sound objects come from the object pools: a custom template with a PooledObject from its
// pool, the default one from the AudioManager's pooled default template (no object is made
// per sound once the pool has grown). Without an AudioManager the default object is a new
// one that destroys itself when its sound ends.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class SFXInstance;

struct SFX {
  engine::Ref<SFXInstance> customPrefab;       // may be empty
  engine::Ref<engine::AudioClip> clip;         // may be empty
  engine::Ref<engine::AudioMixerGroup> group;  // may be empty

  // The playing sound object under `parent` (at its origin), or nullptr when there is
  // neither a clip nor a custom template.
  SFXInstance* Play(engine::Transform* parent) const;
  bool IsSet() const { return customPrefab.IsSet() || clip.IsSet(); }

  static void Reflect(engine::Fields<SFX>& f);
};

}  // namespace game
