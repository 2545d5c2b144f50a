// prefs.json as the program reads it at start and writes it back at quit.
#include <cstddef>
#include <cstdint>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sbfuzz::Quiet();
  engine::Application::SetPersistentDataPath(sbfuzz::Scratch());
  sbfuzz::WriteFile(sbfuzz::Scratch() / engine::PlayerPrefs::kFileName, data, size);
  engine::PlayerPrefs::Reload();
  for (const auto& key : engine::PlayerPrefs::keys()) {
    (void)engine::PlayerPrefs::GetInt(key);
    (void)engine::PlayerPrefs::GetFloat(key);
    (void)engine::PlayerPrefs::GetString(key);
  }
  engine::PlayerPrefs::SetInt("fuzz", 1);
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Reload();
  // Kept copies of broken files would pile up over millions of runs.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(sbfuzz::Scratch(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
