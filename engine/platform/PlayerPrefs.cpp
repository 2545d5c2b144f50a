#include "engine/platform/PlayerPrefs.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// A value of a kind the getters don't serve (a boolean, a 64-bit integer, a double a float
// can't hold, a list...) is kept as it was read, so a save writes it back unchanged.
using Value = std::variant<int, float, std::string, nlohmann::ordered_json>;

struct Store {
  bool loaded = false;
  bool dirty = false;
  // The file was there but could not be read or kept aside: it is left as it is and nothing
  // is written over it until the next start (or Reload).
  bool leaveFileAlone = false;
  std::string folder;  // the data folder the values were read from
  std::map<std::string, Value, std::less<>> values;
};

Store& store() {
  static Store s;
  return s;
}

bool WriteStore(Store& s) {
  if (s.leaveFileAlone) return false;
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : s.values) {
    if (const int* i = std::get_if<int>(&value)) {
      json[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no NaN or infinity; keep the key readable rather than writing null.
      json[key] = std::isfinite(*f) ? static_cast<double>(*f) : 0.0;
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
      json[key] = *text;
    } else {
      json[key] = std::get<nlohmann::ordered_json>(value);
    }
  }
  const fs::path path = fs::path(s.folder) / PlayerPrefs::kFileName;
  const platform::FileResult result = platform::WriteFileAtomically(path, json.dump(2) + "\n");
  if (!result) {
    Log::Error("Cannot save the preferences: " + result.error);
    return false;
  }
  s.dirty = false;
  return true;
}

// Keeps a broken file aside under a name of its own; when that fails the file stays where it
// is and is not written over.
void MoveAside(Store& s, const fs::path& path) {
  fs::path kept;
  const platform::FileResult moved = platform::KeepFileAside(path, "broken", kept);
  if (moved) {
    Log::Warning(fmt::format("The unreadable preferences were kept as {}", kept.string()));
    return;
  }
  s.leaveFileAlone = true;
  Log::Error(fmt::format(
      "Cannot keep the unreadable preferences aside ({}): the file is left as it is and the "
      "preferences are not saved until the next start",
      moved.error));
}

void Load(Store& s) {
  s.values.clear();
  s.dirty = false;
  s.loaded = true;
  s.leaveFileAlone = false;
  s.folder = Application::persistentDataPath();
  const fs::path path = fs::path(s.folder) / PlayerPrefs::kFileName;
  std::string text;
  const platform::FileResult read = platform::ReadFileToString(path, text);
  if (read.notFound) return;
  if (!read) {
    s.leaveFileAlone = true;
    Log::Error("Cannot read the preferences (" + read.error +
               "): the file is left as it is and the preferences are not saved until the next "
               "start");
    return;
  }
  nlohmann::ordered_json json =
      nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error(
        fmt::format("{}: not a JSON object of preferences; starting with none", path.string()));
    MoveAside(s, path);
    return;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
        value.get<int64_t>() <= std::numeric_limits<int>::max() && !value.is_number_unsigned()) {
      s.values[key] = static_cast<int>(value.get<int64_t>());
    } else if (value.is_number_unsigned() &&
               value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      s.values[key] = static_cast<int>(value.get<uint64_t>());
    } else if (value.is_number_float() &&
               static_cast<double>(static_cast<float>(value.get<double>())) ==
                   value.get<double>()) {
      s.values[key] = static_cast<float>(value.get<double>());
    } else if (value.is_string()) {
      s.values[key] = value.get<std::string>();
    } else {
      s.values[key] = value;
    }
  }
}

// The store for the current data folder. When the folder changed since it was read, unsaved
// changes go to the old folder first, so switching folders never loses them.
Store& Current() {
  Store& s = store();
  if (!s.loaded) {
    Load(s);
  } else if (s.folder != Application::persistentDataPath()) {
    if (s.dirty) WriteStore(s);
    Load(s);
  }
  return s;
}

template <class T>
void Set(std::string_view key, T value) {
  Store& s = Current();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), Value(std::move(value)));
  } else {
    it->second = Value(std::move(value));
  }
  s.dirty = true;
}

template <class T>
const T* Get(std::string_view key) {
  Store& s = Current();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Get<int>(key);
  return v != nullptr ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  if (const float* v = Get<float>(key)) return *v;
  // A double read from the file that a float only approximates.
  const auto* raw = Get<nlohmann::ordered_json>(key);
  return raw != nullptr && raw->is_number_float() ? static_cast<float>(raw->get<double>())
                                                   : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Get<std::string>(key);
  return v != nullptr ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& s = Current();
  return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& s = Current();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Store& s = Current();
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

std::vector<std::string> PlayerPrefs::keys() {
  std::vector<std::string> result;
  for (const auto& [key, value] : Current().values) result.push_back(key);
  return result;
}

bool PlayerPrefs::Save() {
  Store& s = Current();
  if (!s.dirty) return true;
  return WriteStore(s);
}

void PlayerPrefs::Reload() {
  Store& s = store();
  s.loaded = false;
  Current();
}

fs::path PlayerPrefs::filePath() { return fs::path(Application::persistentDataPath()) / kFileName; }

}  // namespace engine
