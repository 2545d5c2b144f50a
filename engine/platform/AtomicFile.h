#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// WriteFileAtomically writes the bytes to a temporary file beside the target, flushes it to
// the disk, then renames it over the target, so that a crash or a kill at any moment leaves
// either the old file or the new one, never a truncated mix. The folder itself is flushed
// after the rename so the new name survives a power cut too.
//
//   auto result = engine::platform::WriteFileAtomically(dir / "save.json", text);
//   if (!result) engine::Log::Error("Cannot save: " + result.error);
//
//   std::string text;
//   auto read = engine::platform::ReadFileToString(dir / "save.json", text);
//   if (read.notFound) { ...first start... }

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::platform {

struct FileResult {
  bool ok = false;
  bool notFound = false;  // reading only: there is no file at that path
  std::string error;      // what went wrong, with the path; empty on success
  explicit operator bool() const { return ok; }
};

// Replaces `path` with exactly `bytes`. The parent folder must exist. On failure the previous
// file (if any) is left as it was and no temporary file stays behind.
FileResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads the whole file into `out` (binary, no conversion).
FileResult ReadFileToString(const std::filesystem::path& path, std::string& out);

// The temporary name WriteFileAtomically uses for `path` in this process (tests look for
// leftovers of killed writers with it).
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path, long processId);

}  // namespace engine::platform
