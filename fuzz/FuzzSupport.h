#pragma once
// What the fuzz targets share: a scratch folder for the files a loader reads, and one headless
// engine with the game's types and content, built on the first input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace sbfuzz {

// A folder of this process under the temporary folder, emptied on first use.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() /
             ("sb_fuzz_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, std::size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Errors are the expected answer to most inputs: keep them off the terminal.
inline void Quiet() { engine::Log::Configure(engine::LogLevel::Off); }

// Never destroyed: at exit the engine's own statics may already be gone, and tearing the
// scene down after them is a use after free of the harness, not of the code under test.
inline engine::Engine& HeadlessEngine() {
  static engine::Engine* engine = [] {
    engine::EngineConfig config;
    config.render = false;
    return new engine::Engine(config);
  }();
  return *engine;
}

}  // namespace sbfuzz
