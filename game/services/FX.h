#pragma once
// FX: a reusable effect template. One call puts a pooled copy of it at a spot and plays its
// animation, particles, sound and an optional camera move; the template's own pooling
// components (PooledObject with DelayedDestroy) return the copy when it is over.
//
//   FX::TryPlayInstance(winFx.Get(), &runner.transform(), runner.transform().parent());
//   fireFx->PlayParticles();   // an effect that lives on the runner: its particles only
//
// Game code plays every effect through TryPlayInstance, which does nothing for an effect that
// is not set. Effects change nothing in the round: they read no round state and draw from no
// round random generator.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/services/SFX.h"
#include "game/services/SFXInstance.h"

namespace game {

class FX : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> animator;  // gets the trigger "Play"; may be empty
  engine::Ref<engine::ParticleSystem> particles;
  std::vector<engine::Ref<engine::ParticleSystem>> particlesArray;
  SFX soundFx;
  std::string cameraTrigger;  // sent to the main camera's FXCamAnimator when not empty
  engine::Ref<engine::Transform> defaultSpawningCont;

  // The sound object of the last play (empty when it played no sound).
  SFXInstance* SfxInstance() const { return sfxInstance_.Get(); }

  // A pooled copy of this template under `otherParent` (default: the spawner), played. The
  // spawner defaults to defaultSpawningCont; with a parent and a spawner the copy takes the
  // spawner's world position and rotation, else it sits at the parent's origin.
  FX* PlayInstance(engine::Transform* spawnerObj = nullptr,
                   engine::Transform* otherParent = nullptr);
  static FX* TryPlayInstance(const FX* fx, engine::Transform* spawnerObj = nullptr,
                             engine::Transform* otherParent = nullptr);
  FX* PlayNow() { return PlayInstance(nullptr, nullptr); }

  void PlayParticles();
  void StopParticles();

  static void Reflect(engine::Fields<FX>& f);

 private:
  void Play();
  engine::Ref<SFXInstance> sfxInstance_;
};

}  // namespace game
