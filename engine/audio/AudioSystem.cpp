/*
 * Plays more sounds than the back end has voices for, by giving its slots to those most worth
 * hearing. Play and PlayOneShot only add a Voice to a list; LateUpdate retires ended voices, hands
 * out slots, pushes volumes and positions, then mixes. A main clip without a slot keeps its own
 * clock and can return, while a one-shot refused a slot ends. Stopping marks a voice finished and
 * Compact erases it later, so loops over the list can stop voices as they go. Buffers are cached
 * per clip and destroyed only when no live voice uses them.
 */
#include "engine/audio/AudioSystem.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// One warning per run however many scenes try the device.
bool gWarnedNoDevice = false;

// Falls through from device to in-memory mixing to the silent back end, so the result is never
// null.
std::unique_ptr<audio::AudioBackend> MakeBackend(AudioOutput output, int voices) {
  std::string error;
  if (output == AudioOutput::Device) {
    if (auto device = audio::OpenALBackend::OpenDevice(voices, error)) return device;
    if (!gWarnedNoDevice) {
      gWarnedNoDevice = true;
      Log::Warning(fmt::format("No sound: {}; the game runs silent", error));
    }
    output = AudioOutput::Memory;
  }
  if (output == AudioOutput::Memory) {
    if (auto loopback = audio::OpenALBackend::OpenLoopback(voices, error)) return loopback;
    Log::Warning(fmt::format("No in-memory mixing: {}; sounds are timed but silent", error));
  }
  return std::make_unique<audio::NullAudioBackend>(voices);
}

int ClampedPriority(const AudioSource& s) { return std::clamp(s.priority, 0, 256); }

}  // namespace

AudioSystem::AudioSystem(Scene& scene) : scene_(scene) {
  backend_ = MakeBackend(AudioSettings::output(), AudioSettings::maxVoices());
  slotUsed_.assign(static_cast<std::size_t>(backend_->voiceCount()), false);
  voiceLimit_ = std::min(AudioSettings::maxVoices(), backend_->voiceCount());
}

AudioSystem::~AudioSystem() { SceneClosing(); }

void AudioSystem::SetVoiceLimit(int voices) {
  voiceLimit_ = std::clamp(voices, 1, backend_->voiceCount());
  // Voices past the new limit give way at once, least worth keeping first.
  while (slotsInUse_ > voiceLimit_) {
    Voice* worst = LeastWorthKeeping();
    if (worst == nullptr) break;
    if (worst->oneShot) {
      StopVoice(*worst);
      ++dropped_;
    } else {
      // Read the offset before the slot goes: from here on position is the clip's clock.
      worst->position = backend_->VoiceOffset(worst->slot);
      ReleaseSlot(*worst);
    }
  }
}

void AudioSystem::Register(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), Ref<AudioSource>(source)) == sources_.end()) {
    sources_.emplace_back(source);
  }
}

void AudioSystem::Unregister(AudioSource& source) {
  Stop(source);
  std::erase(sources_, Ref<AudioSource>(source));
}

void AudioSystem::Register(AudioListener& listener) {
  // Stays set after the listener is gone, so a scene that switches its listener off gets no
  // warning about having none.
  everHadListener_ = true;
  if (std::find(listeners_.begin(), listeners_.end(), Ref<AudioListener>(listener)) ==
      listeners_.end()) {
    listeners_.emplace_back(listener);
  }
  if (listeners_.size() > 1 && !warnedManyListeners_) {
    warnedManyListeners_ = true;
    Log::Warning(fmt::format("There are {} audio listeners in the scene: the first enabled one "
                             "hears the sounds",
                             listeners_.size()),
                 &listener);
  }
}

void AudioSystem::Unregister(AudioListener& listener) {
  std::erase(listeners_, Ref<AudioListener>(listener));
}

// Finished voices linger until Compact, so they must not count as the source's.
bool AudioSystem::Owns(const Voice& v, const AudioSource& source) {
  return !v.finished && v.source == &source;
}

// Gives the clip's cached buffer, or uploads a new one when SetData has moved the version on. A
// failed upload is stored as 0, so the next play tries again.
audio::BufferId AudioSystem::BufferFor(AudioClip& clip) {
  CachedBuffer& cached = buffers_[clip.GetInstanceID()];
  if (cached.buffer != 0 && cached.version == clip.version()) return cached.buffer;
  if (cached.buffer != 0) retiredBuffers_.push_back(cached.buffer);  // still heard, maybe
  cached.clip = &clip;
  cached.version = clip.version();
  cached.buffer = backend_->CreateBuffer(clip);
  if (cached.buffer == 0) {
    Log::Error(fmt::format("AudioClip {}: the sound could not be loaded for playing", clip.name()),
               &clip);
  }
  return cached.buffer;
}

void AudioSystem::Play(AudioSource& source, float offsetSeconds) {
  // The main clip restarts: drop the previous main voice, keep the one-shots.
  for (Voice& v : voices_) {
    if (Owns(v, source) && !v.oneShot) StopVoice(v);
  }
  AudioClip* clip = source.clip.Get();
  if (clip == nullptr) return;
  Voice v;
  v.source = &source;
  v.clip = clip;
  v.buffer = BufferFor(*clip);
  if (v.buffer == 0) return;
  v.position =
      std::clamp(static_cast<double>(offsetSeconds), 0.0, static_cast<double>(clip->length()));
  v.order = nextOrder_++;
  voices_.push_back(v);
}

void AudioSystem::PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale) {
  Voice v;
  v.source = &source;
  v.clip = &clip;
  v.buffer = BufferFor(clip);
  if (v.buffer == 0) return;
  v.oneShot = true;
  v.volumeScale = std::max(volumeScale, 0.0f);
  v.order = nextOrder_++;
  voices_.push_back(v);
}

void AudioSystem::Stop(AudioSource& source) {
  for (Voice& v : voices_) {
    if (Owns(v, source)) StopVoice(v);
  }
}

void AudioSystem::SetPaused(AudioSource& source, bool paused) {
  for (Voice& v : voices_) {
    if (!Owns(v, source) || v.paused == paused) continue;
    v.paused = paused;
    // Unpausing a source during the global pause only clears its own flag; the back end voice
    // stays held until LateUpdate sees the global pause lifted.
    if (v.slot >= 0) backend_->PauseVoice(v.slot, paused || AudioListener::pause());
  }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  for (const Voice& v : voices_) {
    if (!Owns(v, source) || v.paused) continue;
    // A voice with a slot is asked live, so the end of a sound shows at once.
    if (v.slot < 0 || backend_->IsVoiceActive(v.slot)) return true;
  }
  return false;
}

bool AudioSystem::IsAudible(const AudioSource& source) const {
  for (const Voice& v : voices_) {
    if (Owns(v, source) && v.slot >= 0 && backend_->IsVoiceActive(v.slot)) return true;
  }
  return false;
}

bool AudioSystem::MainClipTime(const AudioSource& source, float& seconds) const {
  for (const Voice& v : voices_) {
    if (!Owns(v, source) || v.oneShot) continue;
    if (v.slot >= 0 && !backend_->IsVoiceActive(v.slot)) return false;  // just ended
    seconds = v.slot >= 0 ? backend_->VoiceOffset(v.slot) : static_cast<float>(v.position);
    return true;
  }
  return false;
}

bool AudioSystem::Seek(AudioSource& source, float seconds) {
  for (Voice& v : voices_) {
    if (!Owns(v, source) || v.oneShot || !v.clip) continue;
    v.position =
        std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(v.clip->length()));
    if (v.slot >= 0) {
      backend_->StartVoice(v.slot, v.buffer, ParamsFor(v, source), static_cast<float>(v.position));
      // The voice was started anew at the new offset, so a pause has to be put on it again.
      if (v.paused || AudioListener::pause()) backend_->PauseVoice(v.slot, true);
    }
    return true;
  }
  return false;
}

int AudioSystem::audibleVoiceCount() const { return slotsInUse_; }

int AudioSystem::virtualVoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
    return !v.finished && v.slot < 0 && !v.pending;
  }));
}

void AudioSystem::StartCapture() { backend_->SetCapture(true); }
std::vector<float> AudioSystem::TakeCaptured() { return backend_->TakeCaptured(); }

// Does nothing without a slot, so slotsInUse_ drops once per slot and stays equal to the number of
// set entries in slotUsed_.
void AudioSystem::ReleaseSlot(Voice& v) {
  if (v.slot < 0) return;
  backend_->StopVoice(v.slot);
  slotUsed_[static_cast<std::size_t>(v.slot)] = false;
  --slotsInUse_;
  v.slot = -1;
}

void AudioSystem::StopVoice(Voice& v) {
  ReleaseSlot(v);
  v.finished = true;
}

// Finds the voice a slot, evicting the one least worth keeping when the limit is reached. For a
// voice of priority 128, a victim at 200 gives way, one at 100 does not, and one at 128 does only
// with mayTakeFromEqual. True lets a new sound replace an equal; false keeps equal clips from
// trading one slot every frame.
bool AudioSystem::AcquireSlot(Voice& v, bool mayTakeFromEqual) {
  if (slotsInUse_ >= voiceLimit_) {
    Voice* victim = LeastWorthKeeping();
    if (victim == nullptr) return false;
    const int mine = ClampedPriority(*v.source);
    const int theirs = ClampedPriority(*victim->source);
    if (theirs < mine || (theirs == mine && !mayTakeFromEqual)) return false;
    if (victim->oneShot) {
      StopVoice(*victim);
      ++dropped_;
    } else {
      victim->position = backend_->VoiceOffset(victim->slot);
      ReleaseSlot(*victim);
    }
  }
  for (std::size_t i = 0; i < slotUsed_.size(); ++i) {
    if (slotUsed_[i]) continue;
    const int slot = static_cast<int>(i);
    if (!backend_->StartVoice(slot, v.buffer, ParamsFor(v, *v.source),
                              static_cast<float>(v.position))) {
      return false;
    }
    slotUsed_[i] = true;
    ++slotsInUse_;
    v.slot = slot;
    if (v.paused || AudioListener::pause()) backend_->PauseVoice(slot, true);
    return true;
  }
  return false;
}

// Estimates how loud the voice is at the listener, to rank voices of equal priority. Gain 0.8 with
// minDistance 2 heard from 8 away gives 0.8 * 2 / 8 = 0.2.
float AudioSystem::Loudness(const Voice& v) const {
  const audio::VoiceParams p = ParamsFor(v, *v.source);
  if (!p.spatial) return p.gain;
  // The back ends' inverse-distance roll-off: full inside minDistance, held past maxDistance.
  const float near = std::max(p.minDistance, 0.001f);
  // near is above 0, so the division below is defined, and raising maxDistance to it keeps the
  // clamp's bounds in order.
  const float d =
      std::clamp(glm::length(p.position - listener_.position), near, std::max(p.maxDistance, near));
  return p.gain * near / d;
}

AudioSystem::Voice* AudioSystem::LeastWorthKeeping() {
  Voice* worst = nullptr;
  int worstPriority = 0;
  float worstLoudness = 0.0f;
  for (Voice& v : voices_) {
    if (v.slot < 0 || v.finished || !v.source) continue;
    const int priority = ClampedPriority(*v.source);
    const float loudness = Loudness(v);
    const bool worse =
        worst == nullptr || priority > worstPriority ||
        (priority == worstPriority &&
         (loudness < worstLoudness || (loudness == worstLoudness && v.order < worst->order)));
    if (!worse) continue;
    worst = &v;
    worstPriority = priority;
    worstLoudness = loudness;
  }
  return worst;
}

audio::VoiceParams AudioSystem::ParamsFor(const Voice& v, const AudioSource& source) const {
  audio::VoiceParams p;
  const float group =
      source.outputAudioMixerGroup ? source.outputAudioMixerGroup->EffectiveGain() : 1.0f;
  // No listener means gain 0 rather than no voices, so sounds still keep time and are heard again
  // when one is enabled.
  const float master = listeners_.empty() ? 0.0f : AudioListener::volume();
  p.gain = source.mute ? 0.0f
                       : std::clamp(source.volume, 0.0f, 1.0f) *
                             (v.oneShot ? v.volumeScale : 1.0f) * group * master;
  p.pitch = source.pitch;
  p.loop = source.loop && !v.oneShot;
  const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
  p.spatial = blend > 0.0f;
  if (p.spatial) {
    // Partly 3D: the sound sits that fraction of the way from the listener to the source.
    const Vector3 world = source.transform().position();
    // With blend 0.25 a source 8 units away is placed 2 units from the listener, in the same
    // direction.
    p.position = listener_.position + (world - listener_.position) * blend;
  }
  p.minDistance = source.minDistance;
  p.maxDistance = source.maxDistance;
  return p;
}

// Retires the buffers of clips that no longer exist, then destroys each retired buffer that no
// unfinished voice uses.
void AudioSystem::SweepBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (!it->second.clip) {
      retiredBuffers_.push_back(it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(retiredBuffers_, [&](audio::BufferId id) {
    for (const Voice& v : voices_) {
      if (!v.finished && v.buffer == id) return false;
    }
    backend_->DestroyBuffer(id);
    return true;
  });
}

// Moves voices within the list, so no Voice pointer or reference may be kept across it.
void AudioSystem::Compact() {
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

void AudioSystem::LateUpdate(float) {
  const float dt = engine::Time::unscaledDeltaTime();
  const bool listenerPaused = AudioListener::pause();

  // When the last listener is disabled its pose is kept, and ParamsFor makes everything silent.
  if (!listeners_.empty() && listeners_.front()) {
    const Transform& t = listeners_.front()->transform();
    listener_.position = t.position();
    listener_.forward = t.forward();
    listener_.up = t.up();
  }
  backend_->SetListener(listener_);

  // 1. Retire what ended; keep the clocks of voices that wait for a slot.
  for (Voice& v : voices_) {
    if (v.finished) continue;
    if (!v.source || !v.clip) {
      StopVoice(v);
      continue;
    }
    if (v.slot >= 0) {
      if (!backend_->IsVoiceActive(v.slot)) StopVoice(v);
    } else if (!v.pending && !v.paused && !listenerPaused) {
      const double length = v.clip->length();
      // Only main clips get here, since a one-shot refused a slot is ended. At 3.5 s of a 4 s
      // clip, 0.5 s at pitch 2 gives 4.5, which loops to 0.5 or ends the clip. A negative pitch
      // leaves the clock still.
      v.position += static_cast<double>(dt) * std::max(v.source->pitch, 0.0f);
      if (v.position >= length) {
        if (v.source->loop && length > 0.0) {
          v.position = std::fmod(v.position, length);
        } else {
          v.finished = true;
        }
      }
    }
  }
  Compact();

  if (!warnedNoListener_ && !everHadListener_ && !voices_.empty()) {
    warnedNoListener_ = true;
    Log::Warning("No AudioListener in the scene: sounds play silently");
  }

  // 2. New sounds take a voice, giving way by priority; then waiting main clips take back
  //    free voices, most important first.
  for (Voice& v : voices_) {
    if (!v.pending || v.finished) continue;
    // Cleared whatever the outcome: a main clip refused a slot now waits with its clock running.
    v.pending = false;
    if (!AcquireSlot(v, /*mayTakeFromEqual=*/true) && v.oneShot) {
      v.finished = true;
      ++dropped_;
    }
  }
  std::vector<Voice*> waiting;
  for (Voice& v : voices_) {
    if (!v.finished && v.slot < 0) waiting.push_back(&v);
  }
  // Stable, so equals keep the order in which they were started.
  std::stable_sort(waiting.begin(), waiting.end(), [](const Voice* a, const Voice* b) {
    return ClampedPriority(*a->source) < ClampedPriority(*b->source);
  });
  for (Voice* v : waiting) {
    // The rest are no more important, so one refusal ends the search.
    if (!AcquireSlot(*v, /*mayTakeFromEqual=*/false)) break;
  }
  Compact();

  // 3. Volumes, pitch, positions; the global pause.
  for (Voice& v : voices_) {
    if (v.slot < 0) continue;
    // Sent each frame, so changes to the source, its mixer groups or the listener are heard
    // without restarting the voice.
    backend_->UpdateVoice(v.slot, ParamsFor(v, *v.source));
    backend_->PauseVoice(v.slot, v.paused || listenerPaused);
  }
  SweepBuffers();

  // 4. Mix this frame (memory output).
  backend_->Advance(dt);
}

// Stops the voices before destroying the buffers they play. The lists end up empty, so the
// destructor's call after an earlier one finds nothing to do.
void AudioSystem::SceneClosing() {
  for (Voice& v : voices_) StopVoice(v);
  voices_.clear();
  for (auto& [id, cached] : buffers_) backend_->DestroyBuffer(cached.buffer);
  buffers_.clear();
  for (audio::BufferId id : retiredBuffers_) backend_->DestroyBuffer(id);
  retiredBuffers_.clear();
}

}  // namespace engine
