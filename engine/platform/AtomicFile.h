#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// WriteFileAtomically writes the bytes to a temporary file beside the target, flushes it to
// the disk, then renames it over the target, so that a crash or a kill at any moment leaves
// either the old file or the new one, never a truncated mix. The folder itself is flushed
// after the rename so the new name survives a power cut too. A path that is a symbolic link
// stays one: the file it points to is the one replaced.
//
//   auto result = engine::platform::WriteFileAtomically(dir / "save.json", text);
//   if (!result) engine::Log::Error("Cannot save: " + result.error);
//
//   std::string text;
//   auto read = engine::platform::ReadFileToString(dir / "save.json", text);
//   if (read.notFound) { ...first start... }

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/FileRead.h"

namespace engine::platform {

using engine::FileResult;

// Replaces `path` with exactly `bytes`. The parent folder must exist. On failure the previous
// file (if any) is left as it was and no temporary file stays behind.
FileResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads the whole file into `out` (binary, no conversion). Only a regular file of at most
// `maxBytes` is read (see engine/core/FileRead.h).
FileResult ReadFileToString(const std::filesystem::path& path, std::string& out,
                            std::size_t maxBytes = kMaxReadBytes);

// How many kept copies of one file KeepFileAside leaves; older ones are removed.
inline constexpr std::size_t kKeptCopies = 5;

// Moves a file nobody could use out of the way so the player's bytes can still be recovered
// by hand: to "<file>.<tag>-<UTC date>-<time>", with "-2", "-3"... when that name is taken.
// A kept copy is never replaced; of the copies kept for this file and tag only the newest
// kKeptCopies stay. `keptAs` is the new path on success.
FileResult KeepFileAside(const std::filesystem::path& path, std::string_view tag,
                         std::filesystem::path& keptAs);

// The temporary name WriteFileAtomically uses for `path` in this process (tests look for
// leftovers of killed writers with it).
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path, long processId);

}  // namespace engine::platform
