#pragma once
// A fresh engine whose persistent data folder is an empty temporary folder, with helpers to
// put bytes into it and read them back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/BackgroundWrites.h"
#include "support/EngineFixture.h"
#include "tests/engine/platform/TempFolder.h"

namespace sbtest {

class DataFolderTest : public EngineTest {
 protected:
  DataFolderTest() { engine::Application::SetPersistentDataPath(folder_.path()); }
  ~DataFolderTest() override {
    // Nothing of this test may land in the next one's folder.
    engine::platform::BackgroundWrites::Flush();
    engine::Application::SetPersistentDataPath({});
  }

  const std::filesystem::path& folder() const { return folder_.path(); }

  // The helpers look at the disk once the saves asked for are on it (they are written on the
  // engine's background writer).
  static std::string ReadFile(const std::filesystem::path& path) {
    engine::platform::BackgroundWrites::Flush();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    engine::platform::BackgroundWrites::Flush();
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Files of the data folder whose names start with `prefix`, other than `prefix` itself.
  std::vector<std::filesystem::path> FilesBeside(const std::string& prefix) const {
    engine::platform::BackgroundWrites::Flush();
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      const std::string name = entry.path().filename().string();
      if (name != prefix && name.rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  TempFolder folder_;  // made before the engine's data folder is pointed at it
};

}  // namespace sbtest
