#pragma once
// Registers AudioSource, AudioListener, AudioClip, AudioMixer and AudioMixerGroup by name for
// content (prefab components, Ref fields naming clips and groups) and cloning. Call once at
// start-up.

namespace engine {
void RegisterAudioTypes();
}
