#pragma once
// PlayerPrefs: small typed key-value preferences kept in the data folder as one JSON object
// ("prefs.json": {"key": 3, "volume": 0.5, "name": "Ada"}; integers, floats and strings keep
// their JSON kinds). Read lazily on first use; changes stay in memory until Save(), which
// rewrites the file atomically (the old file or the new one survives a crash, never a mix).
// The program saves at quit and when it goes to the background.
//
//   engine::PlayerPrefs::SetInt("cohort", 2);
//   int cohort = engine::PlayerPrefs::GetInt("cohort", -1);
//   engine::PlayerPrefs::Save();
//
// A key holds one value of one kind; a getter of another kind returns its default. Values of
// other kinds found in the file (booleans, 64-bit integers, lists...) have no getter but are
// written back unchanged by the next save.
//
// A file that is not JSON is logged, moved aside as "prefs.json.broken-<UTC date>-<time>"
// (numbered when that name is taken; the newest few are kept) and the preferences start
// empty. A file that can't be read at all (no permission, a FIFO or a device in its place,
// too large) or can't be moved aside is left as it is: the preferences start empty and
// nothing is written over it until the next start. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static std::vector<std::string> keys();

  // Writes the file when something changed since the last load or save. False, with the
  // error logged, when the write failed; the values stay in memory and the next Save retries.
  // Also false, with nothing written, while an unreadable file is being left alone.
  static bool Save();
  // Drops unsaved changes and reads the file again.
  static void Reload();
  // Where the preferences live: <persistentDataPath>/prefs.json.
  static std::filesystem::path filePath();

  static constexpr const char* kFileName = "prefs.json";
};

}  // namespace engine
