#pragma once
// The real-time frame loop of the windowed program: poll the window's events, step the
// engine by the real time that passed, let the renderer draw (inside Step), show the frame,
// and wait for the next one at the target frame rate. Closing the window or SIGINT (Ctrl+C)
// quits through Engine::Quit, so every behaviour gets OnApplicationQuit; the loop returns
// once the engine has been asked to quit. Focus changes and minimising reach the engine as
// OnApplicationFocus and OnApplicationPause. Input comes from the window's events (touches,
// the mouse as touch 0, keys, gamepads; the wheel scrolls the interface), and F1 shows the
// developer overlay.
//
//   engine::Application::SetTargetFrameRate(60);   // what the game asks for
//   engine::RunFrameLoop(engine, *window, {});

#include <cstdint>
#include <functional>

namespace engine {

class Engine;
class Window;

struct FrameLoopOptions {
  // Frames per second while Application::targetFrameRate() is the platform default (-1) and
  // the window has no vsync to pace it; Application::SetTargetFrameRate wins when set.
  int targetFrameRate = 60;
  uint64_t maxFrames = 0;  // stop after this many frames (0: until quit)
  // Above 0: every frame advances exactly this much game time and the loop never waits
  // (screenshots and recordings come out the same on every machine).
  float fixedFrameDt = 0.0f;
  // Called after each frame is drawn and before it is shown; the frame number counts from 1.
  std::function<void(uint64_t frame)> afterFrame;
  // Called after each frame was handed to the window to show.
  std::function<void(uint64_t frame)> afterPresent;
};

// Returns the number of frames run.
uint64_t RunFrameLoop(Engine& engine, Window& window, const FrameLoopOptions& options);

}  // namespace engine
