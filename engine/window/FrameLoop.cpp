#include "engine/window/FrameLoop.h"

#include <atomic>
#include <csignal>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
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
      case SDL_WINDOWEVENT_MINIMIZED: engine.SetPaused(true); break;
      case SDL_WINDOWEVENT_RESTORED: engine.SetPaused(false); break;
      default: break;
    }
  });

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
  return frames;
}

}  // namespace engine
