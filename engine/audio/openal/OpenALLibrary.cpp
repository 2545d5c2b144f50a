/*
 * Stands in for the OpenAL library at link time by defining the al and alc functions itself and
 * passing each call to the shared library opened at run time. LoadOpenAL opens that library and
 * reports failure. The functions generated by the macros below find their real counterparts
 * through OpenALSymbol, which goes to the same single SharedLibrary object. A function whose
 * counterpart can't be found skips the call, so callers see an empty result and not a crash.
 */
#include "engine/audio/openal/OpenALLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine::audio {

namespace {

// The one library object is a function-local static, built on the first call. Loading and symbol
// lookup therefore share one state, and concurrent first calls still build it once.
SharedLibrary& OpenAL() {
  static SharedLibrary library("libopenal.so.1", "OpenAL", "libopenal1");
  return library;
}

// The macros expand outside this namespace, where the extern "C" names must live for the linker to
// match them, so they reach this helper by its qualified name.
void* OpenALSymbol(const char* name) { return OpenAL().Symbol(name); }

}  // namespace

// `error` is written only on failure; on success the caller's string keeps what it held.
bool LoadOpenAL(std::string& error) {
  if (OpenAL().Open()) return true;
  error = OpenAL().Error();
  return false;
}

}  // namespace engine::audio

// Each function looks its OpenAL counterpart up once (thread-safe static) and calls it. The
// declarations in al.h and alc.h check every signature here: a mismatch does not compile.
#define SB_AL(type, name, params, args)                                        \
  extern "C" type AL_APIENTRY name params {                                    \
    static const auto real =                                                   \
        reinterpret_cast<decltype(&name)>(engine::audio::OpenALSymbol(#name)); \
    return real != nullptr ? real args : engine::Nothing<type>();              \
  }
// The form for functions with no result: when the symbol is missing, output arguments stay as the
// caller left them, such as the ids alGenBuffers would write. The pointer from the first call,
// null included, is kept for the rest of the run.
#define SB_AL_VOID(name, params, args)                                         \
  extern "C" void AL_APIENTRY name params {                                    \
    static const auto real =                                                   \
        reinterpret_cast<decltype(&name)>(engine::audio::OpenALSymbol(#name)); \
    if (real != nullptr) real args;                                            \
  }

// Devices and contexts.
SB_AL(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename))
SB_AL(ALCboolean, alcCloseDevice, (ALCdevice * device), (device))
SB_AL(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist),
      (device, attrlist))
SB_AL_VOID(alcDestroyContext, (ALCcontext * context), (context))
SB_AL(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context))
SB_AL(ALCcontext*, alcGetCurrentContext, (void), ())
SB_AL(ALCenum, alcGetError, (ALCdevice * device), (device))
SB_AL(ALCboolean, alcIsExtensionPresent, (ALCdevice * device, const ALCchar* extname),
      (device, extname))
SB_AL(void*, alcGetProcAddress, (ALCdevice * device, const ALCchar* funcname), (device, funcname))

// Buffers, sources, the listener.
SB_AL(ALenum, alGetError, (void), ())
SB_AL_VOID(alDistanceModel, (ALenum distanceModel), (distanceModel))
SB_AL_VOID(alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers))
SB_AL_VOID(alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))
SB_AL_VOID(alBufferData,
           (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
           (buffer, format, data, size, freq))
SB_AL_VOID(alGenSources, (ALsizei n, ALuint* sources), (n, sources))
SB_AL_VOID(alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))
SB_AL_VOID(alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value))
SB_AL_VOID(alSourcefv, (ALuint source, ALenum param, const ALfloat* values),
           (source, param, values))
SB_AL_VOID(alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value))
SB_AL_VOID(alGetSourcef, (ALuint source, ALenum param, ALfloat* value), (source, param, value))
SB_AL_VOID(alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value))
SB_AL_VOID(alSourcePlay, (ALuint source), (source))
SB_AL_VOID(alSourcePause, (ALuint source), (source))
SB_AL_VOID(alSourceStop, (ALuint source), (source))
SB_AL_VOID(alListenerfv, (ALenum param, const ALfloat* values), (param, values))
