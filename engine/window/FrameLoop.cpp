#include "engine/window/FrameLoop.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/debug/DebugOverlay.h"
#include "engine/window/Window.h"

namespace engine {

namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

// Installs the SIGINT handler for the loop's lifetime and puts the previous one back.
class InterruptGuard {
 public:
  InterruptGuard() {
    gInterrupted.store(false);
    previous_ = std::signal(SIGINT, OnInterrupt);
  }
  ~InterruptGuard() { std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  void (*previous_)(int) = SIG_DFL;
};

double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

uint64_t RunFrameLoop(Engine& engine, Window& window, const FrameLoopOptions& options) {
  InterruptGuard interrupt;
  const uint64_t focusHandler = window.AddEventHandler([&engine](const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SetFocused(true); break;
      case SDL_WINDOWEVENT_FOCUS_LOST: engine.SetFocused(false); break;
      case SDL_WINDOWEVENT_MINIMIZED:
        engine.SetPaused(true);
        // A program in the background may be ended without a word: its saves go to disk now.
        platform::BackgroundWrites::Flush();
        break;
      case SDL_WINDOWEVENT_RESTORED: engine.SetPaused(false); break;
      default: break;
    }
  });

  // Touches, keys and gamepads come from the window's events; the wheel scrolls the
  // interface under the mouse; text fields ask for the phone's keyboard.
  SdlInput input;
  const uint64_t inputHandler = window.AddEventHandler([&input](const SDL_Event& e) {
    if (e.type == SDL_MOUSEWHEEL) {
      if (EventSystem* events = EventSystem::current()) {
        int x = 0, y = 0, w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetMouseState(&x, &y);
        SDL_Window* win = SDL_GetWindowFromID(e.wheel.windowID);
        if (win != nullptr) {
          SDL_GetWindowSize(win, &w, &h);
          SDL_GL_GetDrawableSize(win, &pw, &ph);
        }
        const float sx = w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 && ph > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f;
        const Vector2 at(static_cast<float>(x) * sx,
                         static_cast<float>(ph > 0 ? ph : h) - static_cast<float>(y) * sy);
        events->ProcessScroll(
            at, Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
      }
      return;
    }
    input.Handle(e);
  });
  const ListenerId keyboard = InputField::onKeyboardRequested.AddListener([](bool show) {
    // Desktop text input is always on; only a screen keyboard comes and goes.
    if (show) {
      SDL_StartTextInput();
    } else if (SDL_HasScreenKeyboardSupport()) {
      SDL_StopTextInput();
    }
  });
  engine.scene().GetOrAddSystem<InputSystem>();
  // F1 shows the developer panels.
  engine.scene().GetOrAddSystem<DebugOverlay>();

  uint64_t frames = 0;
  double last = Now();
  while (!engine.quitRequested()) {
    const double frameStart = Now();
    window.PollEvents();
    if (window.closeRequested() || gInterrupted.load()) {
      if (gInterrupted.load()) Log::Info("Interrupted: quitting");
      engine.Quit();
      break;
    }
    if (options.fixedFrameDt > 0.0f) {
      engine.Step(options.fixedFrameDt);
    } else {
      const double now = Now();
      engine.Step(static_cast<float>(now - last));
      last = now;
    }
    ++frames;
    if (options.afterFrame) options.afterFrame(frames);
    window.SwapBuffers();
    if (options.maxFrames != 0 && frames >= options.maxFrames) break;
    // The game's rate if it set one; else vsync paces us, or the fallback rate without it.
    int fps = Application::targetFrameRate();
    if (fps <= 0) fps = window.vsync() ? 0 : options.targetFrameRate;
    if (options.fixedFrameDt <= 0.0f && fps > 0) {
      // Sleep most of the remaining frame time, then spin the last millisecond.
      const double until = frameStart + 1.0 / fps;
      for (double t = Now(); t < until; t = Now()) {
        const double left = until - t;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
      }
    }
  }
  window.RemoveEventHandler(focusHandler);
  window.RemoveEventHandler(inputHandler);
  InputField::onKeyboardRequested.RemoveListener(keyboard);
  return frames;
}

}  // namespace engine
