// prefs.json as the program reads it at start and writes it back at quit.
//
// Each input goes through the whole round trip on real files: read (and, when it is not an
// object of preferences, kept aside), the values read back, a value set, an atomic save, and
// a second read of what was saved. The scratch folder is set once and lies on a memory file
// system when TMPDIR names one (scripts/fuzz-long.sh and `make fuzz` point it at /dev/shm),
// and the folder is only listed and emptied after an input that left a kept copy: the code
// under test does every one of its system calls, the harness as few of its own as it can.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The input as prefs.json, through the same three calls a shell redirection would make.
void WriteInput(const std::filesystem::path& file, const uint8_t* data, std::size_t size) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();  // the scratch folder is gone: nothing below would mean anything
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) std::abort();
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = [] {
    sbfuzz::Quiet();
    engine::Application::SetPersistentDataPath(sbfuzz::Scratch());
    return sbfuzz::Scratch() / engine::PlayerPrefs::kFileName;
  }();
  WriteInput(file, data, size);
  engine::PlayerPrefs::Reload();
  // A file that is not an object of preferences has been moved aside under a name of its own.
  struct stat info {};
  const bool keptAside = ::lstat(file.c_str(), &info) != 0;
  for (const auto& key : engine::PlayerPrefs::keys()) {
    (void)engine::PlayerPrefs::GetInt(key);
    (void)engine::PlayerPrefs::GetFloat(key);
    (void)engine::PlayerPrefs::GetString(key);
  }
  engine::PlayerPrefs::SetInt("fuzz", 1);
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Reload();
  if (keptAside) {
    // Each input starts from a folder holding only its own file, so a crash repeats from the
    // input alone (and kept copies would otherwise pile up to the newest few).
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sbfuzz::Scratch(), ec)) {
      if (entry.path() != file) std::filesystem::remove_all(entry.path(), ec);
    }
  }
  return 0;
}
