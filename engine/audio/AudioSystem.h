#pragma once
// AudioSystem: the scene's sound scheduler. Sources and listeners register while enabled;
// plays become voices; once per frame (after LateUpdate, so cameras have moved) the system
// retires voices that ended, hands the back end's voices to the most important sounds,
// pushes volumes (source x one-shot scale x mixer group chain x listener volume), pitch and
// positions, and lets a memory back end mix the frame.
//
//   auto& audio = scene.GetOrAddSystem<engine::AudioSystem>();
//   audio.StartCapture();                       // memory output: keep what is mixed
//   engine.RunFrames(30, 1.0f / 60.0f);
//   std::vector<float> heard = audio.TakeCaptured();   // stereo, outputFrequency() Hz
//
// Sound runs on unscaled time: a time scale of 0 does not stop music.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class Scene;

class AudioSystem : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;

  audio::AudioBackend& backend() { return *backend_; }
  // Sounds heard at once: AudioSettings::maxVoices(), or fewer if the back end has fewer.
  int voiceLimit() const { return voiceLimit_; }
  void SetVoiceLimit(int voices);

  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void Register(AudioListener& listener);
  void Unregister(AudioListener& listener);

  void Play(AudioSource& source, float offsetSeconds);
  void PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale);
  void Stop(AudioSource& source);
  void SetPaused(AudioSource& source, bool paused);
  bool IsPlaying(const AudioSource& source) const;
  bool IsAudible(const AudioSource& source) const;
  // Seconds into the main clip, playing or paused; false when there is none.
  bool MainClipTime(const AudioSource& source, float& seconds) const;
  // Moves the main clip to `seconds`; false when the source plays no main clip.
  bool Seek(AudioSource& source, float seconds);

  // Voices now heard, waiting for a free voice (main clips past the limit), and one-shots
  // dropped by the limit since the start.
  int audibleVoiceCount() const;
  int virtualVoiceCount() const;
  uint64_t droppedVoiceCount() const { return dropped_; }

  // Memory output only: keep every mixed sample from now on (stereo, interleaved).
  void StartCapture();
  std::vector<float> TakeCaptured();
  int outputFrequency() const { return backend_->outputFrequency(); }

  void LateUpdate(float deltaTime) override;
  void SceneClosing() override;

 private:
  struct Voice {
    Ref<AudioSource> source;
    Ref<AudioClip> clip;
    audio::BufferId buffer = 0;
    bool oneShot = false;
    float volumeScale = 1.0f;
    int slot = -1;        // back-end voice, -1 when it has none
    bool pending = true;  // asked for, not started yet
    bool paused = false;
    bool finished = false;  // to be removed
    double position = 0.0;  // seconds into the clip while it has no slot
    uint64_t order = 0;     // start order: older voices give way first among equally loud
  };
  struct CachedBuffer {
    Ref<AudioClip> clip;
    audio::BufferId buffer = 0;
    uint64_t version = 0;
  };

  static bool Owns(const Voice& v, const AudioSource& source);
  audio::BufferId BufferFor(AudioClip& clip);
  audio::VoiceParams ParamsFor(const Voice& v, const AudioSource& source) const;
  // How loud the voice reaches the listener (gain, and distance for a positioned one).
  float Loudness(const Voice& v) const;
  // The heard voice to give up first for another: the least important, then the quietest at
  // the listener, then the oldest. Nullptr when none is heard.
  Voice* LeastWorthKeeping();
  bool AcquireSlot(Voice& v, bool mayTakeFromEqual);
  void ReleaseSlot(Voice& v);
  void StopVoice(Voice& v);
  void SweepBuffers();
  void Compact();

  Scene& scene_;
  std::unique_ptr<audio::AudioBackend> backend_;
  int voiceLimit_ = 0;
  std::vector<bool> slotUsed_;
  int slotsInUse_ = 0;
  std::vector<Voice> voices_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  std::unordered_map<int, CachedBuffer> buffers_;  // by clip instance id
  std::vector<audio::BufferId> retiredBuffers_;    // freed once no voice plays them
  audio::ListenerParams listener_;
  uint64_t nextOrder_ = 1;
  uint64_t dropped_ = 0;
  bool warnedNoListener_ = false;
  bool everHadListener_ = false;
  bool warnedManyListeners_ = false;
};

}  // namespace engine
