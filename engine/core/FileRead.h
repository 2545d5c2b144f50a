#pragma once
// Bounded whole-file reads of regular files: what every loader of outside files goes through
// (content, the player's files, input scripts).
//
//   std::string text;
//   engine::FileResult read = engine::ReadRegularFile(path, text);
//   if (read.notFound) { ...no file... } else if (!read) engine::Log::Error(read.error);
//
// Only regular files (or links to one) are read: a FIFO in a file's place would block the
// reader forever and a link to a device such as /dev/zero never ends. A file larger than
// `maxBytes` is refused rather than read into memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct FileResult {
  bool ok = false;
  bool notFound = false;  // reading only: there is no file at that path
  std::string error;      // what went wrong, with the path; empty on success
  explicit operator bool() const { return ok; }
};

// The cap of a read when the caller names none: far above any file the game writes or ships
// (a save is a few kilobytes), far below what would hurt the memory of a phone.
inline constexpr std::size_t kMaxReadBytes = std::size_t{8} << 20;

// Reads the whole file into `out` (binary, no conversion); `out` is empty on failure.
FileResult ReadRegularFile(const std::filesystem::path& path, std::string& out,
                           std::size_t maxBytes = kMaxReadBytes);

}  // namespace engine
