/*
 * Keeps an enabled listener registered with its scene's AudioSystem, which is created on enable
 * but only looked up on disable.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace engine {

void AudioListener::OnEnable() {
  gameObject().scene().GetOrAddSystem<AudioSystem>().Register(*this);
}

void AudioListener::OnDisable() {
  if (auto* system = gameObject().scene().GetSystem<AudioSystem>()) system->Unregister(*this);
}

}  // namespace engine
