#pragma once
// PersitantDataUtils: one plain record kept as a JSON text file in the player's data folder
// (engine::Application::persistentDataPath()).
//
//   PersitantDataUtils::SaveData("save.json", record);
//   std::optional<SavedData> loaded;
//   if (PersitantDataUtils::LoadData("save.json", loaded)) use(*loaded);
//
// Writing is crash safe: the text goes to a temporary file beside the target, is flushed to
// the disk and renamed over the old file, so a kill or a full disk at any moment leaves the
// old file or the new one, never a mix. The text is the record's reflection (engine/core/
// Reflection.h) as compact JSON with keys in declaration order, UTF-8 without a byte-order
// mark. Reading is lenient: keys the record doesn't know are skipped and missing keys keep
// the record's constructed defaults.
//
// Expected failures (no file, text that doesn't fit the record, a write refused) log and
// return false. A file that is there but can't be read at all (no permission, a folder, a
// FIFO or a device in its place, more than engine::kMaxReadBytes) throws PersitantDataError:
// nothing should be written over a file nobody could read. Only regular files are opened, so
// a FIFO never blocks the start.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace game {

class PersitantDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PersitantDataUtils {
 public:
  // The data folder, "/", then subPath (plain concatenation).
  static std::string GetFullPersitantPath(std::string_view subPath);

  // Writes obj whole, replacing any previous file. False when the write failed (logged; the
  // previous file is untouched).
  template <class T>
  static bool SaveData(std::string_view subPath, const T& obj) {
    return SaveJson(subPath, engine::ToJson(obj));
  }

  // SaveData with the writing left to the engine's background writer
  // (engine/platform/BackgroundWrites.h): the record is turned into a JSON value here, the
  // text made and the file written on the worker thread. A failed write is logged later (see
  // there).
  template <class T>
  static void SaveDataInBackground(std::string_view subPath, const T& obj) {
    SaveJsonInBackground(subPath, engine::ToJson(obj));
  }

  // True and the record in obj when the file exists and reads as a T; false and no record
  // otherwise (a text that doesn't fit is logged as an error). Logs "Loading <full path>".
  template <class T>
  static bool LoadData(std::string_view subPath, std::optional<T>& obj) {
    obj.reset();
    std::string text;
    if (!ReadText(subPath, text)) return false;
    std::string error;
    if (ParseData(text, obj, &error)) return true;
    LogUnfitText(subPath, error);
    return false;
  }

  // The reading half of LoadData on a text already in memory: true and the record, or false,
  // no record and what was wrong in `error` (when given). Never throws.
  template <class T>
  static bool ParseData(std::string_view text, std::optional<T>& obj, std::string* error) {
    obj.reset();
    try {
      T record{};
      engine::ReadContext ctx;
      ctx.strict = false;
      engine::FromJson(engine::Json::parse(text), record, ctx);
      obj = std::move(record);
      return true;
    } catch (const std::exception& e) {
      if (error != nullptr) *error = e.what();
      return false;
    }
  }

  // Deletes the file if there is one.
  static void RemoveData(std::string_view subPath);

  static bool Exists(std::string_view subPath);

  // Moves the file aside to "<file>.unreadable-<UTC date>-<time>" (with "-2", "-3"... when
  // that name is taken) so the player's data can still be recovered by hand; a kept copy is
  // never replaced and only the newest few stay (engine::platform::KeepFileAside). Returns the
  // new full path, or an empty string when the move failed: the reason goes to `error` when
  // given, else to the log as an error.
  static std::string KeepUnreadableFile(std::string_view subPath, std::string* error = nullptr);

  // The halves of SaveData and LoadData. ReadText logs the loading line, returns false
  // when there is no file and throws PersitantDataError when there is one it can't read.
  static bool SaveJson(std::string_view subPath, const engine::Json& json);
  static bool SaveText(std::string_view subPath, std::string_view text);
  static void SaveJsonInBackground(std::string_view subPath, engine::Json json);
  static bool ReadText(std::string_view subPath, std::string& text);

 private:
  // The error line of a text that doesn't fit the record: the full path, then the problem.
  static void LogUnfitText(std::string_view subPath, const std::string& problem);
};

}  // namespace game
