#pragma once
// AudioMixer: an asset of mixer groups in a tree under "Master", and named parameters exposed
// to code by name, each the volume of one group in decibels.
//
//   auto mixer = std::make_unique<engine::AudioMixer>("Mixer");
//   auto& music = mixer->CreateGroup("Music");
//   mixer->ExposeParameter("MusicVolume", music);
//   mixer->SetFloat("MusicVolume", -80.0f);   // music silent; effects unchanged
//   source.outputAudioMixerGroup = &music;
//
// Volumes are clamped to -80..+20 dB; -80 dB is silence (gain 0, not 1e-4).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Object.h"

namespace engine {

class AudioMixer : public Object {
 public:
  static constexpr float kMinDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  explicit AudioMixer(std::string name = "AudioMixer");
  ~AudioMixer() override;

  AudioMixerGroup& master() { return *groups_.front(); }
  // A new group under `parent` (the master group by default; it must belong to this mixer).
  AudioMixerGroup& CreateGroup(std::string name, AudioMixerGroup* parent = nullptr);
  AudioMixerGroup* FindGroup(std::string_view name) const;
  std::vector<AudioMixerGroup*> groups() const;

  // False (and logged) when the name is taken or the group is another mixer's.
  bool ExposeParameter(std::string name, AudioMixerGroup& group);
  // False when no parameter has that name.
  bool SetFloat(std::string_view name, float decibels);
  bool GetFloat(std::string_view name, float& decibels) const;
  // Back to the volume the group had when the parameter was exposed.
  bool ClearFloat(std::string_view name);

  static float DecibelsToGain(float decibels);
  static float GainToDecibels(float gain);

 private:
  struct Parameter {
    std::string name;
    AudioMixerGroup* group;
    float authoredDb;
  };
  const Parameter* Find(std::string_view name) const;

  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<Parameter> parameters_;
};

}  // namespace engine
