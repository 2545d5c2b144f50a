/*
 * Defines SDL functions under their own names and hands each call on to the function of the same
 * name in the SDL2 shared library, found at run time. Macros generate most of these forwarders. A
 * forwarder's first call goes through Symbol to the one library object in Sdl(), and the pointer
 * found stays in a static of that forwarder, so later calls skip the lookup. Without a pointer,
 * the forwarder returns its fallback value or does nothing. SDL_WasInit and SDL_QuitSubSystem are
 * written out because they must consult Loaded() first.
 */
#include "engine/platform/sdl/SdlLibrary.h"

#include <SDL.h>

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine::sdl {

namespace {

// A function-local static is built on first use, so a forwarder called during another file's
// static initialisation still finds a constructed library object.
SharedLibrary& Sdl() {
  static SharedLibrary library("libSDL2-2.0.so.0", "SDL2", "libsdl2-2.0-0");
  return library;
}

// Forwarders keep a null result just as they keep a found pointer: their static is initialised
// once, so a failed lookup is not tried again and that function stays on its fallback until the
// process ends.
void* Symbol(const char* name) { return Sdl().Symbol(name); }

const char* LoadError() { return Sdl().Error().c_str(); }

}  // namespace

// Reads the library's state without asking for a symbol, so the question itself does not cause a
// load.
bool Loaded() { return Sdl().IsOpen(); }

}  // namespace engine::sdl

// Each function looks its SDL counterpart up once (thread-safe static) and calls it. The
// declarations in SDL.h check every signature here: a mismatch does not compile.
#define SB_SDL_RETURNING(type, fallback, name, params, args)                                \
  extern "C" type SDLCALL name params {                                                     \
    static const auto real = reinterpret_cast<decltype(&name)>(engine::sdl::Symbol(#name)); \
    return real != nullptr ? real args : fallback;                                          \
  }
// For functions whose zero result already means "none" or "no", such as SDL_PollEvent, where 0
// ends the event loop. Where 0 would mean success, use SB_SDL_RETURNING with -1 instead.
// SDL_GetPerformanceFrequency falls back to 1 so that dividing by it stays defined.
#define SB_SDL(type, name, params, args) \
  SB_SDL_RETURNING(type, engine::Nothing<type>(), name, params, args)
// The parameter and argument lists each come in their own parentheses, which keeps their commas
// inside one macro argument: (Uint32 ms) and (ms) for SDL_Delay end up as real(ms). With no real
// function, output parameters are left untouched, so after SDL_GetWindowSize the caller's w and h
// hold what they held before.
#define SB_SDL_VOID(name, params, args)                                                     \
  extern "C" void SDLCALL name params {                                                     \
    static const auto real = reinterpret_cast<decltype(&name)>(engine::sdl::Symbol(#name)); \
    if (real != nullptr) real args;                                                         \
  }

// Start-up and errors.
SB_SDL_RETURNING(int, -1, SDL_InitSubSystem, (Uint32 flags), (flags))
// Asking what runs, or stopping it, never loads SDL: before it is loaded nothing runs.
extern "C" Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
  // This test must stay ahead of the static below, whose initialiser calls Symbol and could load
  // SDL. Returning early also leaves the static uninitialised, so the lookup still happens on the
  // first call after SDL has loaded.
  if (!engine::sdl::Loaded()) return 0;
  static const auto real =
      reinterpret_cast<decltype(&SDL_WasInit)>(engine::sdl::Symbol("SDL_WasInit"));
  return real != nullptr ? real(flags) : 0;
}
extern "C" void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
  // The same order as in SDL_WasInit: with nothing loaded there is no subsystem to stop.
  if (!engine::sdl::Loaded()) return;
  static const auto real =
      reinterpret_cast<decltype(&SDL_QuitSubSystem)>(engine::sdl::Symbol("SDL_QuitSubSystem"));
  if (real != nullptr) real(flags);
}
// The fallback expression is evaluated only when the lookup gave null, so LoadError is read after
// the attempt to load and can report why it failed.
SB_SDL_RETURNING(const char*, engine::sdl::LoadError(), SDL_GetError, (void), ())
SB_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
SB_SDL_VOID(SDL_free, (void* mem), (mem))

// Time.
SB_SDL_VOID(SDL_Delay, (Uint32 ms), (ms))
SB_SDL(Uint64, SDL_GetPerformanceCounter, (void), ())
SB_SDL_RETURNING(Uint64, 1, SDL_GetPerformanceFrequency, (void), ())

// Windows and GL contexts.
SB_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
       (title, x, y, w, h, flags))
SB_SDL_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
SB_SDL(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))
SB_SDL_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
SB_SDL_VOID(SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
SB_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
SB_SDL_RETURNING(int, -1, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags),
                 (window, flags))
SB_SDL(const char*, SDL_GetCurrentVideoDriver, (void), ())
SB_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
SB_SDL_VOID(SDL_GL_DeleteContext, (SDL_GLContext context), (context))
SB_SDL_RETURNING(int, -1, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
                 (window, context))
SB_SDL_RETURNING(int, -1, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
SB_SDL_RETURNING(int, -1, SDL_GL_SetSwapInterval, (int interval), (interval))
SB_SDL_VOID(SDL_GL_SwapWindow, (SDL_Window * window), (window))
SB_SDL_VOID(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))

// Events, keyboard, mouse, clipboard.
SB_SDL(int, SDL_PollEvent, (SDL_Event * event), (event))
SB_SDL_RETURNING(int, -1, SDL_PushEvent, (SDL_Event * event), (event))
SB_SDL_VOID(SDL_StartTextInput, (void), ())
SB_SDL_VOID(SDL_StopTextInput, (void), ())
SB_SDL(SDL_bool, SDL_HasScreenKeyboardSupport, (void), ())
SB_SDL(SDL_Keymod, SDL_GetModState, (void), ())
SB_SDL(SDL_Window*, SDL_GetKeyboardFocus, (void), ())
SB_SDL(SDL_Window*, SDL_GetMouseFocus, (void), ())
SB_SDL(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
SB_SDL(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
SB_SDL_VOID(SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
SB_SDL_RETURNING(int, -1, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
SB_SDL(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
SB_SDL_VOID(SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
SB_SDL_VOID(SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
SB_SDL(int, SDL_ShowCursor, (int toggle), (toggle))
SB_SDL(char*, SDL_GetClipboardText, (void), ())
SB_SDL_RETURNING(int, -1, SDL_SetClipboardText, (const char* text), (text))

// Gamepads.
SB_SDL(int, SDL_NumJoysticks, (void), ())
SB_SDL(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
SB_SDL_RETURNING(SDL_JoystickID, -1, SDL_JoystickGetDeviceInstanceID, (int device_index),
                 (device_index))
SB_SDL_RETURNING(SDL_JoystickID, -1, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
SB_SDL(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
SB_SDL_VOID(SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))
SB_SDL(SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID joyid), (joyid))
SB_SDL(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller),
       (gamecontroller))
SB_SDL(const char*, SDL_GameControllerName, (SDL_GameController * gamecontroller), (gamecontroller))
SB_SDL(Sint16, SDL_GameControllerGetAxis,
       (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))
SB_SDL(Uint8, SDL_GameControllerGetButton,
       (SDL_GameController * gamecontroller, SDL_GameControllerButton button),
       (gamecontroller, button))
SB_SDL_RETURNING(int, -1, SDL_GameControllerRumble,
                 (SDL_GameController * gamecontroller, Uint16 low_frequency_rumble,
                  Uint16 high_frequency_rumble, Uint32 duration_ms),
                 (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms))
