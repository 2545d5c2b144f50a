/*
 * Loads a folder of JSON translation tables into the asset database, then the list that orders
 * them. ReadJson parses a file and rejects repeated keys, EntryName checks its asset type, and
 * LoadLocale fills a LocaleDef by reflection. The tables have to be added before the list is read,
 * because the list finds them by name in the database. Failures are logged and counted in one
 * shared LocaleLoadResult, and a broken table does not stop the others.
 */
#include "game/services/LocaleFiles.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/AtomicFile.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"

namespace game {
namespace fs = std::filesystem;

namespace {

constexpr const char* kListFile = "LocalesList.json";

// Reads one file into a JSON document; false (error reported) when it can't.
bool ReadJson(const fs::path& file, engine::Json& out, LocaleLoadResult& result) {
  std::string text;
  const auto read = engine::platform::ReadFileToString(file, text);
  if (!read) {
    engine::Log::Error(read.error);
    ++result.errors;
    return false;
  }
  // JSON lets a key repeat and keeps the last text: in a translated table that silently
  // loses a text, so a repeated key fails the file.
  std::vector<std::set<std::string>> seen;
  std::string repeated;
  // Keeps a stack with one key set per open object, so a key may recur in different objects but
  // not within one: {"a":1,"a":2} sets repeated to "a". Only the first repeat is kept for the
  // message.
  auto checkKeys = [&](int /*depth*/, engine::Json::parse_event_t event, engine::Json& parsed) {
    if (event == engine::Json::parse_event_t::object_start) {
      seen.emplace_back();
    } else if (event == engine::Json::parse_event_t::object_end) {
      seen.pop_back();
    } else if (event == engine::Json::parse_event_t::key && !seen.empty() &&
               !seen.back().insert(parsed.get<std::string>()).second && repeated.empty()) {
      repeated = parsed.get<std::string>();
    }
    // Returning false would make the parser discard the value; repeats are reported after the
    // parse instead.
    return true;
  };
  try {
    out = engine::Json::parse(text, checkKeys);
  } catch (const engine::Json::exception& e) {
    // Not only syntax: a number too large for a double is an out_of_range error.
    engine::Log::Error(file.string() + ": not valid JSON: " + e.what());
    ++result.errors;
    return false;
  }
  if (!repeated.empty()) {
    engine::Log::Error(file.string() + ": the key \"" + repeated +
                       "\" appears twice in one object");
    ++result.errors;
    return false;
  }
  return true;
}

// The "asset" and "name" of an entry, checked against the expected asset type.
std::string EntryName(const engine::Json& j, const char* assetType, engine::ReadContext& ctx) {
  // The code after each Fail relies on it throwing: the lookups below are valid only once the
  // checks have passed.
  if (!j.is_object()) ctx.Fail(std::string("expected an object, got ") + engine::JsonTypeName(j));
  auto text = [&](const char* key) {
    engine::ReadContext::Scope scope(ctx, key);
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
      ctx.Fail(std::string("expected a non-empty string \"") + key + "\"");
    }
    return j[key].get<std::string>();
  };
  // Checked before the name, so a file of the wrong kind is reported as that even if its name is
  // missing too.
  if (text("asset") != assetType) {
    engine::ReadContext::Scope scope(ctx, "asset");
    ctx.Fail(std::string("expected \"") + assetType + "\"");
  }
  return text("name");
}

// {"k": "text", ...} -> {"keys": ["k", ...], "values": ["text", ...]}
engine::Json KeysAsLists(const engine::Json& keys, engine::ReadContext& ctx) {
  engine::ReadContext::Scope scope(ctx, "keys");
  if (!keys.is_object()) {
    ctx.Fail(std::string("expected an object of key/text pairs, got ") +
             engine::JsonTypeName(keys));
  }
  // A table already in two-list form passes through unchanged. A translated entry whose key
  // happens to be "keys" holds a string, not an array, so it does not match here.
  if (keys.contains("keys") && keys.contains("values") && keys["keys"].is_array()) return keys;
  engine::Json lists = {{"keys", engine::Json::array()}, {"values", engine::Json::array()}};
  for (const auto& [key, text] : keys.items()) {
    if (!text.is_string()) {
      engine::ReadContext::Scope entry(ctx, key);
      ctx.Fail(std::string("expected a text, got ") + engine::JsonTypeName(text));
    }
    // Both lists grow in the same step, so a key and its text share an index.
    lists["keys"].push_back(key);
    lists["values"].push_back(text);
  }
  return lists;
}

bool LoadLocale(const fs::path& file, engine::AssetDb& assets, LocaleLoadResult& result) {
  engine::Json j;
  if (!ReadJson(file, j, result)) return false;
  engine::ReadContext ctx;  // strict: authored content
  try {
    const std::string name = EntryName(j, "LocaleDef", ctx);
    auto locale = std::make_unique<LocaleDef>();
    // The document itself becomes the fields (no copy of every text): keys as lists first.
    engine::Json lists;
    const bool hasKeys = j.contains("keys");
    if (hasKeys) lists = KeysAsLists(j["keys"], ctx);
    // The keys were converted above because j must not be read after this move.
    engine::Json fields = std::move(j);
    if (hasKeys) fields["keys"] = std::move(lists);
    // "asset" and "name" are passed along because they stand in the document but are not reflected
    // fields of LocaleDef.
    engine::ReadFields(engine::ReflectedType<LocaleDef>(), *locale, fields, ctx, {"asset", "name"});
    // Added only after the fields were read without an exception, so a table that fails part-way
    // never reaches the database.
    assets.Add(name, std::move(locale));
    ++result.locales;
    return true;
  } catch (const std::exception& e) {
    // JsonError carries the JSON path; a repeated key in "keys"/"values" fails here too.
    engine::Log::Error(file.string() + ": " + e.what());
    ++result.errors;
    return false;
  }
}

}  // namespace

LocaleLoadResult LoadLocales(const fs::path& folder, engine::AssetDb& assets) {
  LocaleLoadResult result;
  std::error_code ec;
  // The error_code overload turns a failed lookup into false instead of an exception.
  if (!fs::is_directory(folder, ec)) {
    engine::Log::Error("locale folder '" + folder.string() +
                       "' not found; the game's content holds it as content/locales");
    ++result.errors;
    return result;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json" && entry.path().filename() != kListFile) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting gives the same load and error order for
  // the same files.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) LoadLocale(file, assets, result);

  const fs::path listFile = folder / kListFile;
  engine::Json j;
  // The tables loaded so far stay in the database; only the list remains null.
  if (!ReadJson(listFile, j, result)) return result;
  engine::ReadContext ctx;
  try {
    const std::string name = EntryName(j, "LocalesList", ctx);
    // The list is read by hand, not through reflection, so unknown fields have to be rejected
    // here.
    for (const auto& [key, value] : j.items()) {
      if (key != "asset" && key != "name" && key != "locales") {
        engine::ReadContext::Scope scope(ctx, key);
        ctx.Fail("unknown field of LocalesList (expected one of: locales)");
      }
    }
    engine::ReadContext::Scope scope(ctx, "locales");
    if (!j.contains("locales") || !j["locales"].is_array()) ctx.Fail("expected a list of names");
    auto list = std::make_unique<LocalesList>();
    const engine::Json& names = j["locales"];
    for (std::size_t i = 0; i < names.size(); ++i) {
      engine::ReadContext::Scope at(ctx, std::to_string(i));
      // An entry that is not a string takes the same path as a name that finds no table.
      LocaleDef* locale =
          names[i].is_string() ? assets.Find<LocaleDef>(names[i].get<std::string>()) : nullptr;
      if (locale == nullptr) {
        // The JsonError is built only for its message and not thrown, so one bad entry does not
        // lose the list: of two names with one unknown, the list keeps the other and errors rises
        // by one.
        engine::Log::Error(
            listFile.string() + ": " +
            engine::JsonError(ctx.Path(), "no loaded LocaleDef named " + names[i].dump()).what());
        ++result.errors;
        continue;
      }
      list->locales.emplace_back(locale);
    }
    // Set last, so an exception from the checks above leaves the list null.
    result.list = &assets.Add(name, std::move(list));
  } catch (const std::exception& e) {
    engine::Log::Error(listFile.string() + ": " + e.what());
    ++result.errors;
  }
  return result;
}

}  // namespace game
