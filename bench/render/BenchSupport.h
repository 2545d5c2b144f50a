#pragma once
// What the render benchmarks share: a hidden window with a started GL back end, and a scratch
// data folder for the player's files the game writes while it runs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/Window.h"

namespace sbbench {

struct HiddenGl {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderBackend> gl;  // destroyed before its window
  explicit operator bool() const { return window && gl; }
};

// A hidden window of `width` x `height` with the GL back end started and made current. Where
// none can be made the benchmark is skipped with the reason and the result is empty.
inline HiddenGl OpenHiddenGl(benchmark::State& state, int width = engine::WindowConfig{}.width,
                             int height = engine::WindowConfig{}.height,
                             engine::GlBackendOptions options = {}) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowConfig config;
  config.width = width;
  config.height = height;
  config.hidden = true;
  config.vsync = false;
  HiddenGl out;
  out.window = engine::Window::Create(config);
  if (!out.window) {
    state.SkipWithError("no window with a GL context here");
    return {};
  }
  out.gl = engine::CreateGlRenderBackend(options);
  if (!out.gl->Init()) {
    state.SkipWithError("the GL back end does not start here");
    return {};
  }
  engine::RenderBackend::SetCurrent(out.gl.get());
  return out;
}

// A folder of its own in the temporary directory as the player's data folder, removed after.
struct ScratchDataFolder {
  std::filesystem::path path;
  explicit ScratchDataFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
    engine::Application::SetPersistentDataPath(path);
  }
  ~ScratchDataFolder() {
    engine::Application::SetPersistentDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
};

}  // namespace sbbench
