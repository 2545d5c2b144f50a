#include "engine/audio/openal/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/openal/OpenALLibrary.h"
#include "engine/core/Ref.h"

namespace engine::audio {

namespace {

// A stereo clip is uploaded as it is. A mono clip is uploaded in the form its voices need, at
// the first voice that needs it: as it is for 3D voices, as a stereo copy for 2D ones (most
// mono clips only ever play one way, and the copy takes twice the clip's memory).
struct Buffer {
  ALuint native = 0;  // the clip as it is (mono or stereo)
  ALuint stereo = 0;  // mono clips: a stereo copy for 2D playback
  bool live = false;
  bool mono = false;
  Ref<const AudioClip> clip;  // mono clips: the samples of the form not uploaded yet
};

struct Voice {
  ALuint source = 0;
  bool spatial = false;
};

// OpenAL is right-handed (-z forward); the engine is left-handed (+z forward).
void ToAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

}  // namespace

struct OpenALBackend::Impl {
  bool loopback = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<Voice> voices;
  std::vector<Buffer> buffers;  // BufferId - 1
  double pendingFrames = 0.0;
  bool capturing = false;
  std::vector<float> captured;
  std::vector<float> scratch;

  ~Impl() {
    if (context != nullptr) {
      MakeCurrent();
      for (Voice& v : voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
      }
      for (Buffer& b : buffers) {
        if (b.native != 0) alDeleteBuffers(1, &b.native);
        if (b.stereo != 0) alDeleteBuffers(1, &b.stereo);
      }
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
  }

  // Several back ends may exist at once (one per scene); each call makes its own current.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  bool Setup(int voiceCount, std::string& error) {
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
      error = fmt::format("cannot create an OpenAL context (error {:#x})",
                          static_cast<unsigned>(alcGetError(device)));
      return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < voiceCount; ++i) {
      Voice v;
      alGetError();
      alGenSources(1, &v.source);
      if (alGetError() != AL_NO_ERROR) break;  // the device's own source limit
      alSourcef(v.source, AL_MAX_GAIN, 16.0f);
      voices.push_back(v);
    }
    if (voices.empty()) {
      error = "OpenAL gave no sources";
      return false;
    }
    return true;
  }

  // The buffer of `b` a voice plays, uploaded now when it is its first (0 when OpenAL refuses
  // it). A mono clip that is gone by then plays the form that was uploaded, if any.
  ALuint FormFor(Buffer& b, bool spatial) {
    if (!b.mono) return b.native;
    ALuint& form = spatial ? b.native : b.stereo;
    if (form != 0) return form;
    const AudioClip* clip = b.clip.Get();
    if (clip == nullptr) return spatial ? b.stereo : b.native;
    const std::vector<float>& data = clip->data();
    alGetError();
    alGenBuffers(1, &form);
    if (spatial) {
      alBufferData(form, AL_FORMAT_MONO_FLOAT32, data.data(),
                   static_cast<ALsizei>(data.size() * sizeof(float)), clip->frequency());
    } else {
      std::vector<float> stereo(data.size() * 2);
      for (std::size_t i = 0; i < data.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = data[i];
      alBufferData(form, AL_FORMAT_STEREO_FLOAT32, stereo.data(),
                   static_cast<ALsizei>(stereo.size() * sizeof(float)), clip->frequency());
    }
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &form);
      form = 0;
      return 0;
    }
    // OpenAL holds the samples now; a generated clip makes them again for the other form.
    clip->ReleaseSamples();
    return form;
  }

  Voice* GetVoice(int voice) {
    if (voice < 0 || voice >= static_cast<int>(voices.size())) return nullptr;
    return &voices[static_cast<std::size_t>(voice)];
  }

  void Apply(Voice& v, const VoiceParams& p) {
    const ALuint s = v.source;
    alSourcef(s, AL_GAIN, std::max(p.gain, 0.0f));
    // AL_PITCH must be positive: a zero pitch becomes 0.0001, which holds the sound nearly still.
    alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.0001f, 16.0f));
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (v.spatial) {
      ALfloat pos[3];
      ToAl(p.position, pos);
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcefv(s, AL_POSITION, pos);
      alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.001f));
      alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
      alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    } else {
      const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcefv(s, AL_POSITION, zero);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
      alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
  }
};

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(int voices, std::string& error) {
  if (!LoadOpenAL(error)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (impl->device == nullptr) {
    error = "no sound device could be opened";
    return nullptr;
  }
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};  // no effects: smaller voices
  impl->context = alcCreateContext(impl->device, attributes);
  if (!impl->Setup(voices, error)) return nullptr;
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int voices, std::string& error) {
  if (!LoadOpenAL(error)) return nullptr;
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "OpenAL has no ALC_SOFT_loopback";
    return nullptr;
  }
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto impl = std::make_unique<Impl>();
  impl->loopback = true;
  impl->renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  impl->device = openLoopback != nullptr ? openLoopback(nullptr) : nullptr;
  if (impl->device == nullptr || impl->renderSamples == nullptr) {
    error = "cannot open OpenAL's loopback device";
    return nullptr;
  }
  // Plain stereo float at a fixed rate; no HRTF and no limiter, so the mix is the sum.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kLoopbackFrequency,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               ALC_MAX_AUXILIARY_SENDS,
                               0,
                               0};
  impl->context = alcCreateContext(impl->device, attributes);
  if (!impl->Setup(voices, error)) return nullptr;
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::string_view OpenALBackend::name() const {
  return impl_->loopback ? "OpenAL loopback" : "OpenAL";
}

int OpenALBackend::voiceCount() const { return static_cast<int>(impl_->voices.size()); }

BufferId OpenALBackend::CreateBuffer(const AudioClip& clip) {
  impl_->MakeCurrent();
  Buffer b;
  if (clip.channels() == 1) {
    b.mono = true;
    b.clip = &clip;  // uploaded by the first voice, in the form it needs
  } else {
    alGetError();
    const auto& data = clip.data();
    alGenBuffers(1, &b.native);
    alBufferData(b.native, AL_FORMAT_STEREO_FLOAT32, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(float)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
      if (b.native != 0) alDeleteBuffers(1, &b.native);
      return 0;
    }
    clip.ReleaseSamples();  // OpenAL has its copy
  }
  b.live = true;
  // Reuse the entry of a destroyed buffer: clips made and dropped at run time don't pile up.
  auto& buffers = impl_->buffers;
  auto freeEntry =
      std::find_if(buffers.begin(), buffers.end(), [](const Buffer& e) { return !e.live; });
  if (freeEntry != buffers.end()) {
    *freeEntry = b;
    return static_cast<BufferId>(freeEntry - buffers.begin() + 1);
  }
  buffers.push_back(b);
  return static_cast<BufferId>(buffers.size());
}

void OpenALBackend::DestroyBuffer(BufferId id) {
  if (id == 0 || id > impl_->buffers.size()) return;
  impl_->MakeCurrent();
  Buffer& b = impl_->buffers[id - 1];
  if (b.native != 0) alDeleteBuffers(1, &b.native);
  if (b.stereo != 0) alDeleteBuffers(1, &b.stereo);
  b = Buffer{};
}

bool OpenALBackend::StartVoice(int voice, BufferId id, const VoiceParams& params,
                               float offsetSeconds) {
  Voice* v = impl_->GetVoice(voice);
  if (v == nullptr || id == 0 || id > impl_->buffers.size() || !impl_->buffers[id - 1].live) {
    return false;
  }
  impl_->MakeCurrent();
  Buffer& b = impl_->buffers[id - 1];
  alSourceStop(v->source);
  const ALuint buffer = impl_->FormFor(b, params.spatial);
  if (buffer == 0) return false;
  v->spatial = params.spatial && b.mono && buffer == b.native;  // stereo is never positioned
  alGetError();
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
  impl_->Apply(*v, params);
  if (offsetSeconds > 0.0f) alSourcef(v->source, AL_SEC_OFFSET, offsetSeconds);
  alSourcePlay(v->source);
  return alGetError() == AL_NO_ERROR;
}

void OpenALBackend::UpdateVoice(int voice, const VoiceParams& params) {
  if (Voice* v = impl_->GetVoice(voice)) {
    impl_->MakeCurrent();
    impl_->Apply(*v, params);
  }
}

void OpenALBackend::PauseVoice(int voice, bool paused) {
  Voice* v = impl_->GetVoice(voice);
  if (v == nullptr) return;
  impl_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(v->source);
  if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
}

void OpenALBackend::StopVoice(int voice) {
  if (Voice* v = impl_->GetVoice(voice)) {
    impl_->MakeCurrent();
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);  // lets the buffer be deleted
  }
}

bool OpenALBackend::IsVoiceActive(int voice) {
  Voice* v = impl_->GetVoice(voice);
  if (v == nullptr) return false;
  impl_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

float OpenALBackend::VoiceOffset(int voice) {
  Voice* v = impl_->GetVoice(voice);
  if (v == nullptr) return 0.0f;
  impl_->MakeCurrent();
  ALfloat offset = 0.0f;
  alGetSourcef(v->source, AL_SEC_OFFSET, &offset);
  return offset;
}

void OpenALBackend::SetListener(const ListenerParams& listener) {
  impl_->MakeCurrent();
  ALfloat pos[3];
  ToAl(listener.position, pos);
  ALfloat orientation[6];
  ToAl(listener.forward, orientation);
  ToAl(listener.up, orientation + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALBackend::Advance(float seconds) {
  if (!impl_->loopback || seconds <= 0.0f) return;
  impl_->MakeCurrent();
  impl_->pendingFrames += static_cast<double>(seconds) * kLoopbackFrequency;
  // Whole frames only; the fraction carries to the next call so time never drifts.
  auto frames = static_cast<ALCsizei>(std::floor(impl_->pendingFrames));
  impl_->pendingFrames -= frames;
  constexpr ALCsizei kChunk = 4096;
  while (frames > 0) {
    const ALCsizei n = std::min(frames, kChunk);
    impl_->scratch.resize(static_cast<std::size_t>(n) * 2);
    impl_->renderSamples(impl_->device, impl_->scratch.data(), n);
    if (impl_->capturing) {
      impl_->captured.insert(impl_->captured.end(), impl_->scratch.begin(), impl_->scratch.end());
    }
    frames -= n;
  }
}

bool OpenALBackend::rendersToMemory() const { return impl_->loopback; }
int OpenALBackend::outputFrequency() const { return impl_->loopback ? kLoopbackFrequency : 0; }
int OpenALBackend::outputChannels() const { return impl_->loopback ? 2 : 0; }

void OpenALBackend::SetCapture(bool capture) {
  impl_->capturing = capture && impl_->loopback;
  if (!impl_->capturing) impl_->captured.clear();
}

std::vector<float> OpenALBackend::TakeCaptured() {
  std::vector<float> out;
  out.swap(impl_->captured);
  return out;
}

}  // namespace engine::audio
