/*
 * Ties five audio types to the names content uses for them; each string matches its class name, so
 * changing one breaks content that uses it.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace engine {

void RegisterAudioTypes() {
  RegisterType<AudioSource>("AudioSource");
  RegisterType<AudioListener>("AudioListener");
  RegisterType<AudioClip>("AudioClip");
  RegisterType<AudioMixer>("AudioMixer");
  RegisterType<AudioMixerGroup>("AudioMixerGroup");
}

}  // namespace engine
