/*
 * Moves JSON text between memory and files in the persistent data folder, with sub-paths resolved
 * by GetFullPersitantPath. Saving runs either on the calling thread, where the result is returned,
 * or through the background writer, where the caller gets none; both make their text with
 * SavedText. Reading separates a missing file, which returns false, from an unreadable one, which
 * throws.
 */
#include "game/foundation/PersitantDataUtils.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BackgroundWrites.h"

namespace game {
namespace fs = std::filesystem;

// Joined as strings because the path operator / would drop the folder for an absolute subPath:
// "/data" and "/a.json" give "/data//a.json".
std::string PersitantDataUtils::GetFullPersitantPath(std::string_view subPath) {
  std::string path = engine::Application::persistentDataPath();
  path += '/';
  path += subPath;
  return path;
}

namespace {
// Replacing bad UTF-8 (a name typed on some odd keyboard) beats losing the whole save.
std::string SavedText(const engine::Json& json) {
  // Indent -1 keeps the text on one line and false leaves non-ASCII characters unescaped; the
  // default error handler would throw on bad UTF-8.
  return json.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}
}  // namespace

bool PersitantDataUtils::SaveJson(std::string_view subPath, const engine::Json& json) {
  return SaveText(subPath, SavedText(json));
}

void PersitantDataUtils::SaveJsonInBackground(std::string_view subPath, engine::Json json) {
  // The value moves to the writer, which makes its text (and frees it) off the frame.
  engine::platform::BackgroundWrites::Write(
      fs::path(GetFullPersitantPath(subPath)),
      std::function<std::string()>([value = std::move(json)] { return SavedText(value); }));
}

bool PersitantDataUtils::SaveText(std::string_view subPath, std::string_view text) {
  const auto result =
      engine::platform::WriteFileAtomically(fs::path(GetFullPersitantPath(subPath)), text);
  if (!result) engine::Log::Error("Cannot save data: " + result.error);
  return result.ok;
}

bool PersitantDataUtils::ReadText(std::string_view subPath, std::string& text) {
  const std::string fullPath = GetFullPersitantPath(subPath);
  engine::Log::Info("Loading " + fullPath);
  const auto result = engine::platform::ReadFileToString(fs::path(fullPath), text);
  // Tested before the general failure, so a first start without a save doesn't throw.
  if (result.notFound) return false;
  if (!result) throw PersitantDataError(result.error);
  return true;
}

void PersitantDataUtils::RemoveData(std::string_view subPath) {
  std::error_code ec;
  // With an error code remove doesn't throw on a file system error, and a missing file sets no
  // error, so nothing is logged.
  fs::remove(fs::path(GetFullPersitantPath(subPath)), ec);
  if (ec)
    engine::Log::Error("Cannot remove " + GetFullPersitantPath(subPath) + ": " + ec.message());
}

bool PersitantDataUtils::Exists(std::string_view subPath) {
  std::error_code ec;
  // A failed query also gives false, so false doesn't prove the file is absent.
  return fs::exists(fs::path(GetFullPersitantPath(subPath)), ec);
}

std::string PersitantDataUtils::KeepUnreadableFile(std::string_view subPath, std::string* error) {
  const fs::path from(GetFullPersitantPath(subPath));
  fs::path to;
  const auto kept = engine::platform::KeepFileAside(from, "unreadable", to);
  if (!kept) {
    if (error != nullptr) {
      *error = kept.error;
    } else {
      engine::Log::Error("Cannot keep the unreadable file " + from.string() +
                         " aside: " + kept.error);
    }
    return {};
  }
  engine::Log::Warning("The unreadable file was kept as " + to.string());
  return to.string();
}

void PersitantDataUtils::LogUnfitText(std::string_view subPath, const std::string& problem) {
  engine::Log::Error(GetFullPersitantPath(subPath) + ": " + problem);
}

}  // namespace game
