#pragma once
// A hidden window with the GL back end, shared by the test suites that check real pixels.
// With no display to talk to, SDL's EGL ("offscreen") driver still gives a GL context; where
// none can be made the suite skips with the reason.

#include <cstdlib>

#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/Window.h"

namespace sbtest {

// Opens both or neither; returns "" on success, else why the GL tests must skip.
inline const char* OpenHiddenGl(int width, int height, engine::Window*& window,
                                engine::RenderBackend*& gl) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  engine::WindowConfig config;
  config.width = width;
  config.height = height;
  config.hidden = true;
  config.resizable = false;
  config.vsync = false;
  window = engine::Window::Create(config).release();
  if (window == nullptr) return "no window with a GL 3.3 context can be made here";
  auto backend = engine::CreateGlRenderBackend({engine::GlFlavour::Desktop33, 4});
  if (!backend->Init()) return "the GL back end does not start on this context";
  gl = backend.release();
  return "";
}

inline void CloseHiddenGl(engine::Window*& window, engine::RenderBackend*& gl) {
  delete gl;
  gl = nullptr;
  delete window;
  window = nullptr;
}

}  // namespace sbtest
