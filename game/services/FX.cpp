/*
 * Plays an effect from a template: PlayInstance settles spawner and parent, takes an inactive
 * pooled copy, places and activates it, then lets Play fire the animator, particles, sound and
 * camera trigger. TryPlayInstance is the entry that accepts a null template. Empty animator,
 * particle and camera references are skipped.
 */
#include "game/services/FX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "game/foundation/PoolsManager.h"
#include "game/services/FXCamAnimator.h"

namespace game {

void FX::Reflect(engine::Fields<FX>& f) {
  f("animator", &FX::animator);
  f("particles", &FX::particles);
  f("particlesArray", &FX::particlesArray);
  f("soundFx", &FX::soundFx);
  f("cameraTrigger", &FX::cameraTrigger);
  f("defaultSpawningCont", &FX::defaultSpawningCont);
}

FX* FX::TryPlayInstance(const FX* fx, engine::Transform* spawnerObj,
                        engine::Transform* otherParent) {
  if (fx == nullptr) return nullptr;
  // PlayInstance is not const, hence the cast; Play, which writes sfxInstance_, runs on the copy
  // and not on this template.
  return const_cast<FX*>(fx)->PlayInstance(spawnerObj, otherParent);
}

FX* FX::PlayInstance(engine::Transform* spawnerObj, engine::Transform* otherParent) {
  if (spawnerObj == nullptr) spawnerObj = defaultSpawningCont.Get();
  // Has to follow the spawner's own default: with both arguments null, the copy then goes under
  // defaultSpawningCont.
  if (otherParent == nullptr) otherParent = spawnerObj;
  FX* copy = PoolsManager::InstantiatePrefab(*this, otherParent, engine::Vector3(0.0f),
                                             engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), false);
  if (copy == nullptr) return nullptr;
  // Placed before it wakes, so world-space particles start where the effect is. With no
  // spawner there is nothing to place it at: it stays at the parent's origin.
  if (otherParent != nullptr && spawnerObj != nullptr && spawnerObj != otherParent) {
    // Skipped when spawner and parent are the same, since the zero offset already puts the copy
    // there.
    copy->transform().SetPositionAndRotation(spawnerObj->position(), spawnerObj->rotation());
  }
  copy->gameObject().SetActive(true);
  copy->Play();
  return copy;
}

void FX::Play() {
  if (animator) animator->SetTrigger("Play");
  PlayParticles();
  sfxInstance_ = soundFx.Play(&transform());
  if (!cameraTrigger.empty()) {
    if (engine::Camera* cam = engine::Camera::main()) {
      if (auto* camAnimator = cam->gameObject().GetComponent<FXCamAnimator>()) {
        camAnimator->Trigger(cameraTrigger);
      }
    }
  }
}

void FX::PlayParticles() {
  if (particles) particles->Play();
  for (auto& p : particlesArray) {
    if (p) p->Play();
  }
}

void FX::StopParticles() {
  if (particles) particles->Stop();
  for (auto& p : particlesArray) {
    if (p) p->Stop();
  }
}

}  // namespace game
