#pragma once
// A hidden window with the GL back end, shared by the test suites that check real pixels.
// With no display to talk to, SDL's EGL ("offscreen") driver still gives a GL context; where
// none can be made the suite skips with the reason.

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/Window.h"

namespace sbtest {

// Keeps the GL driver modules that are loaded now (Mesa's "*_dri.so") loaded until the process
// ends. Mesa unloads its driver when the context goes; what the driver still held then looks
// lost to LeakSanitizer's check at exit, from frames of a module that is gone. Pinned, its
// memory stays reachable from its globals and its own frames keep their names for
// scripts/lsan.supp.
inline void PinGlDriverModules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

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
  PinGlDriverModules();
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
