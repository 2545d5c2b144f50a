#pragma once
// SdlLibrary: SDL2 is loaded when something first calls it, not when the program starts.
//
// The program links SdlLibrary.cpp instead of libSDL2: it defines the SDL functions the
// engine (and the ImGui SDL back end) call, each handing on to the same function of
// libSDL2-2.0.so.0, which is opened at the first call. A headless run never calls SDL, so it
// never loads SDL2 and the forty libraries SDL2 pulls in (X11, Wayland, PulseAudio, ALSA,
// D-Bus...), which cost a process about as much start-up time as a whole simulated round's
// content loading. With no SDL2 on the system, SDL_InitSubSystem fails and SDL_GetError says
// why; the other functions do nothing and return zeros.
//
// A call into SDL that is not among those defined fails to link (undefined reference):
// add it to SdlLibrary.cpp.

namespace engine::sdl {

// True once libSDL2 is loaded (after the first SDL call that needed it).
bool Loaded();

}  // namespace engine::sdl
