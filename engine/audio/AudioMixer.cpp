/*
 * Keeps a tree of volumes in decibels and turns them into linear gain only when asked. The mixer
 * owns the groups in a flat list whose first entry is Master, and each group reaches the root
 * through its parent pointer. A parameter is a name for one group's volume plus the value to go
 * back to, so SetFloat, ClearFloat and a direct SetVolume all write the same number, clamped.
 */
#include "engine/audio/AudioMixer.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void AudioMixerGroup::SetVolume(float decibels) {
  volumeDb_ = std::clamp(decibels, AudioMixer::kMinDb, AudioMixer::kMaxDb);
}

// Multiplying gains equals adding decibels: -20 under -20 is 0.1 * 0.1 = 0.01, or -40 dB. One
// group at -80 contributes 0 and silences everything below it.
float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g != nullptr; g = g->parent_) {
    gain *= AudioMixer::DecibelsToGain(g->volumeDb_);
  }
  return gain;
}

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {
  groups_.push_back(
      std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup("Master", *this, nullptr)));
}

AudioMixer::~AudioMixer() = default;

AudioMixerGroup& AudioMixer::CreateGroup(std::string name, AudioMixerGroup* parent) {
  if (parent == nullptr || &parent->audioMixer() != this) {
    if (parent != nullptr) {
      Log::Error(
          fmt::format("AudioMixer {}: the parent of group {} belongs to another mixer; "
                      "put under Master",
                      this->name(), name));
    }
    parent = &master();
  }
  groups_.push_back(
      std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), *this, parent)));
  // Groups are held by pointer, so this reference stays valid when the list grows.
  return *groups_.back();
}

// Names may repeat; the earliest created match wins.
AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
  for (const auto& g : groups_) {
    if (g->name() == name) return g.get();
  }
  return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::groups() const {
  std::vector<AudioMixerGroup*> result;
  for (const auto& g : groups_) result.push_back(g.get());
  return result;
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
  for (const Parameter& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool AudioMixer::ExposeParameter(std::string name, AudioMixerGroup& group) {
  if (&group.audioMixer() != this) {
    Log::Error(fmt::format("AudioMixer {}: cannot expose {} on group {} of another mixer",
                           this->name(), name, group.name()));
    return false;
  }
  if (Find(name) != nullptr) {
    Log::Error(fmt::format("AudioMixer {}: parameter {} is already exposed", this->name(), name));
    return false;
  }
  // The volume at this moment is what ClearFloat restores, so set it before exposing.
  parameters_.push_back({std::move(name), &group, group.volume()});
  return true;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  const Parameter* p = Find(name);
  if (p == nullptr) return false;
  p->group->SetVolume(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  const Parameter* p = Find(name);
  if (p == nullptr) return false;
  decibels = p->group->volume();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  const Parameter* p = Find(name);
  if (p == nullptr) return false;
  p->group->SetVolume(p->authoredDb);
  return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
  if (decibels <= kMinDb) return 0.0f;
  // 20 dB gives 10, 0 dB gives 1, -20 dB gives 0.1.
  return std::pow(10.0f, std::min(decibels, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
  // log10 has no finite value here.
  if (gain <= 0.0f) return kMinDb;
  return std::clamp(20.0f * std::log10(gain), kMinDb, kMaxDb);
}

}  // namespace engine
