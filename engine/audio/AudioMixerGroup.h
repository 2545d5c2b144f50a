#pragma once
// AudioMixerGroup: one bus of an AudioMixer. Sources routed to it (AudioSource::
// outputAudioMixerGroup) are scaled by its volume and by those of its parents, in decibels;
// -80 dB and below is silence. Created and owned by its mixer.

#include <string>

#include "engine/core/Object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Object {
 public:
  AudioMixer& audioMixer() const { return *mixer_; }
  AudioMixerGroup* parent() const { return parent_; }

  // This group's own volume (dB), as authored or as last set through an exposed parameter.
  float volume() const { return volumeDb_; }
  void SetVolume(float decibels);
  // The linear gain a source of this group gets: its own volume times its parents'.
  float EffectiveGain() const;

 private:
  friend class AudioMixer;
  AudioMixerGroup(std::string name, AudioMixer& mixer, AudioMixerGroup* parent)
      : Object(std::move(name)), mixer_(&mixer), parent_(parent) {}
  AudioMixer* mixer_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
};

}  // namespace engine
