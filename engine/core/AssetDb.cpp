/*
 * Loads a content folder into named assets and prefabs in two passes, and keeps both for lookup by
 * name. LoadFile parses each file, creates its objects and queues a Pending with the JSON still to
 * be read; LoadContent then walks that queue, filling in fields and resolving references against
 * objects that now all exist. Errors from both passes go through ReportError, and a failure drops
 * the entry it belongs to while the rest carry on. Assets sit in a map with a separate list for
 * their order, while prefabs are objects in their own scene.
 */
#include "engine/core/AssetDb.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace fs = std::filesystem;

// One entry waiting for pass 2. A prefab has one fill for each node and component in its tree; an
// asset has just one.
struct AssetDb::Pending {
  struct Fill {
    std::vector<std::string> path;  // JSON path of the entry from the file's root
    const Json* json = nullptr;
    Ref<Object> target;  // an asset, a component or (for node keys) a GameObject
    // Set for assets only; nodes and components leave it null.
    const TypeInfo* assetType = nullptr;
  };
  std::string file;
  // Shared by the entries of one file. The `json` pointers in the fills point into this document,
  // so it must outlive them.
  std::shared_ptr<Json> document;
  Ref<Object> asset;
  Ref<GameObject> prefab;
  std::vector<Fill> fills;
};

namespace {

const std::initializer_list<std::string_view> kAssetKeys = {"asset", "name"};
const std::initializer_list<std::string_view> kComponentKeys = {"type", "enabled"};
// Pass 2 rejects a node key that isn't listed here, so a new key has to be added here as well as
// read there.
constexpr const char* kNodeKeys[] = {"prefab",   "name",  "active",     "layer",   "position",
                                     "rotation", "scale", "components", "children"};

std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A missing folder yields an empty list, so content without defs or without prefabs is no error.
  if (!fs::is_directory(dir, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  return files;
}

// Returns the first match in component order; a type without an isInstance test matches nothing.
Component* FindComponentOfType(const GameObject& go, const TypeInfo& type) {
  for (const auto& c : go.components()) {
    if (type.isInstance != nullptr && type.isInstance(c.get())) return c.get();
  }
  return nullptr;
}

}  // namespace

AssetDb::AssetDb() = default;

AssetDb::~AssetDb() {
  // Destroying a database that isn't the main one leaves the main pointer alone.
  if (main_ == this) main_ = nullptr;
}

Object& AssetDb::AddObject(const std::string& name, std::unique_ptr<Object> asset) {
  asset->SetName(name);
  // A replaced asset keeps its first place in `order_`: adding A, B, then A again leaves the order
  // A, B. Pushing the name twice would make FindAll return the asset twice.
  auto [it, inserted] = assets_.try_emplace(name);
  if (!inserted) {
    Log::Warning("AssetDb: a second asset named '" + name + "' replaces the first");
  } else {
    order_.push_back(name);
  }
  // On a replacement this destroys the old object, so raw pointers to it are no longer valid.
  it->second = std::move(asset);
  return *it->second;
}

bool AssetDb::Remove(std::string_view name) {
  const std::string key(name);  // `name` may be the asset's own name, gone after the erase
  auto it = assets_.find(key);
  if (it == assets_.end()) return false;
  assets_.erase(it);
  std::erase(order_, key);
  return true;
}

// An asset of the wrong type gives null, just like a missing name.
Object* AssetDb::FindObject(std::string_view name, const TypeInfo& type) const {
  auto it = assets_.find(std::string(name));
  if (it == assets_.end()) return nullptr;
  return type.isInstance != nullptr && type.isInstance(it->second.get()) ? it->second.get()
                                                                         : nullptr;
}

GameObject& AssetDb::CreatePrefab(std::string name) {
  if (GameObject* existing = FindPrefab(name)) {
    Log::Warning("AssetDb: a second prefab named '" + name + "' replaces the first");
    // The old prefab goes before the new one is made, so the two don't exist side by side under
    // one name.
    prefabs_.DestroyImmediate(*existing);
  }
  return prefabs_.CreateGameObject(std::move(name));
}

GameObject* AssetDb::FindPrefab(std::string_view name) const { return prefabs_.Find(name); }

void AssetDb::ReportError(const std::string& text, LoadResult& result) {
  ++result.errors;
  errors_.push_back(text);
  Log::Error(text);
}

AssetDb::LoadResult AssetDb::LoadContent(const fs::path& root) {
  LoadResult result;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    ReportError("content folder '" + root.string() +
                    "' not found; pass --content DIR with the game's content folder",
                result);
    return result;
  }
  // Pass 1 creates every asset and prefab (so references can point anywhere); pass 2 reads
  // the fields.
  std::vector<Pending> pending;
  // An exception ends only the file that raised it; entries that file had already queued still go
  // on to pass 2.
  auto load = [&](const fs::path& file, bool prefabs) {
    try {
      LoadFile(file, prefabs, pending, result);
    } catch (const std::exception& e) {
      ReportError(file.string() + ": " + e.what(), result);
    }
  };
  for (const auto& file : JsonFilesUnder(root / "defs")) load(file, false);
  for (const auto& file : JsonFilesUnder(root / "prefabs")) load(file, true);

  for (Pending& p : pending) {
    // Null for an asset entry, which is why a "$path" reference resolves only inside a prefab.
    GameObject* prefabRoot = p.prefab.Get();
    ReadContext ctx;
    // Turns a JSON reference into an object according to the type the field wants. For a component
    // field, {"$path": "Body/Hand"} gives the first matching component on Hand, and "Plank" gives
    // the first match on the root of the prefab Plank. A GameObject field gets the object itself,
    // and other types are looked up among the assets. Null means nothing matched.
    ctx.resolve = [&](const Json& value, const TypeInfo& target) -> Object* {
      if (value.is_object() && value.contains("$path") && value["$path"].is_string()) {
        if (prefabRoot == nullptr) return nullptr;
        Transform* t = prefabRoot->transform().Find(value["$path"].get<std::string>());
        if (t == nullptr) return nullptr;
        if (target.type == typeid(GameObject)) return &t->gameObject();
        return FindComponentOfType(t->gameObject(), target);
      }
      if (!value.is_string()) return nullptr;
      const std::string name = value.get<std::string>();
      if (target.type == typeid(GameObject)) return FindPrefab(name);
      if (target.isComponent) {
        GameObject* prefab = FindPrefab(name);
        return prefab != nullptr ? FindComponentOfType(*prefab, target) : nullptr;
      }
      return FindObject(name, target);
    };
    try {
      for (const auto& fill : p.fills) {
        // The context is shared by the fills of an entry, so the steps pushed here are popped
        // again after each fill. After an exception no popping is needed, because the context is
        // discarded with the entry.
        for (const auto& step : fill.path) ctx.Push(step);
        // Null when the object is gone, for example after a later entry of the same name replaced
        // it; the branches below then all skip the fill.
        Object* target = fill.target.Get();
        if (auto* node = dynamic_cast<GameObject*>(target)) {
          Transform& t = node->transform();
          const Json& j = *fill.json;
          auto readInto = [&](const char* key, auto& value) {
            if (!j.contains(key)) return;
            ReadContext::Scope scope(ctx, key);
            FromJson(j[key], value, ctx);
          };
          // Reading starts from the node's current values, so a key absent from the JSON leaves
          // that property unchanged. The values are applied only after they are read and the layer
          // is checked.
          Vector3 position = t.localPosition(), scale = t.localScale();
          Quaternion rotation = t.localRotation();
          int layer = node->layer();
          bool active = node->activeSelf();
          readInto("position", position);
          readInto("rotation", rotation);
          readInto("scale", scale);
          readInto("layer", layer);
          readInto("active", active);
          // Layers 0 and 31 pass; -1 and 32 are reported under the node's "layer" path.
          if (layer < 0 || layer > 31) {
            ReadContext::Scope scope(ctx, "layer");
            ctx.Fail("layers are 0 to 31, got " + std::to_string(layer));
          }
          t.SetLocalPositionAndRotation(position, rotation);
          t.SetLocalScale(scale);
          node->SetLayer(layer);
          node->SetActive(active);
          // A misspelt key such as "postion" becomes an error here; otherwise it would be ignored
          // and the node would quietly keep its default.
          for (const auto& [key, value] : j.items()) {
            if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys)) {
              ReadContext::Scope scope(ctx, key);
              ctx.Fail(
                  "unknown key of a prefab object (expected name, active, layer, position, "
                  "rotation, scale, components, children)");
            }
          }
        } else if (auto* component = dynamic_cast<Component*>(target)) {
          const Json& j = *fill.json;
          if (auto* b = dynamic_cast<Behaviour*>(component);
              b != nullptr && j.contains("enabled")) {
            bool enabled = true;
            ReadContext::Scope scope(ctx, "enabled");
            FromJson(j["enabled"], enabled, ctx);
            b->SetEnabled(enabled);
          }
          // Without registered fields, only "type" and "enabled" may appear. {"type", "enabled"}
          // has size 2, which is not over 2, and passes; {"type", "mass"} also has size 2, but the
          // limit without "enabled" is 1, so it fails.
          if (component->type().fieldsBuilt) {
            ReadFields(component->type(), *component, j, ctx, kComponentKeys);
          } else if (j.size() > (j.contains("enabled") ? 2u : 1u)) {
            ctx.Fail(component->type().name + " has no registered fields");
          }
        } else if (target != nullptr && fill.assetType != nullptr) {
          ReadFields(*fill.assetType, *target, *fill.json, ctx, kAssetKeys);
        }
        for (std::size_t i = 0; i < fill.path.size(); ++i) ctx.Pop();
      }
    } catch (const std::exception& e) {
      // JsonError carries the JSON path; anything else (a library's own error on a value
      // the reader didn't expect) still names the file and drops the entry.
      ReportError(p.file + ": " + e.what(), result);
      // A partly filled prefab or asset is removed whole, and the count pass 1 added for it is
      // taken back.
      if (GameObject* broken = p.prefab.Get()) {
        prefabs_.DestroyImmediate(*broken);
        --result.prefabs;
      }
      if (Object* asset = p.asset.Get()) {
        Remove(asset->name());
        --result.assets;
      }
    }
  }
  return result;
}

// Pass 1 for one file: creates the objects and queues their fields. Problems are reported and not
// thrown, so one bad entry doesn't stop the others in its file.
void AssetDb::LoadFile(const fs::path& file, bool prefabs, std::vector<Pending>& pending,
                       LoadResult& result) {
  ++result.files;
  const std::string fileName = file.string();
  auto document = std::make_shared<Json>();
  {
    // The raw text lives only in this block and is freed once parsed.
    std::string text;
    if (const FileResult read = ReadRegularFile(file, text); !read) {
      ReportError(read.error, result);
      return;
    }
    try {
      *document = Json::parse(text);
    } catch (const Json::exception& e) {
      // Not only syntax: a number too large for a double is an out_of_range error.
      ReportError(fileName + ": not valid JSON: " + e.what(), result);
      return;
    }
  }
  // A file holds one entry or a list of entries.
  std::vector<std::pair<std::string, const Json*>> entries;
  // Each entry is paired with its path step: the fourth of a list gets "3", which becomes the
  // pointer "/3", while a lone entry gets an empty step that is left out of paths.
  if (document->is_array()) {
    for (std::size_t i = 0; i < document->size(); ++i)
      entries.emplace_back(std::to_string(i), &(*document)[i]);
  } else {
    entries.emplace_back("", document.get());
  }

  for (const auto& [step, entry] : entries) {
    if (!prefabs && entry->is_object()) {
      const auto name = entry->find("name");
      if (name != entry->end() && name->is_string()) {
        // emplace doesn't overwrite, so a name already recorded keeps its earlier source.
        definitionSources_.emplace(name->get<std::string>(),
                                   EntrySource{fileName, step.empty() ? "" : "/" + step});
      }
    }
    std::vector<std::string> base;
    if (!step.empty()) base.push_back(step);
    // Borrows a ReadContext just to format the path, so errors from this pass read like those of
    // pass 2.
    auto fail = [&](const std::vector<std::string>& path, const std::string& message) {
      ReadContext ctx;
      for (const auto& s : path) ctx.Push(s);
      ReportError(fileName + ": " + JsonError(ctx.Path(), message).what(), result);
    };
    // Reports the problem itself, so callers only have to stop on nullopt. A value that isn't an
    // object is blamed on the entry; a missing, non-string or empty value is blamed on the key.
    auto stringKey = [&](const Json& j, const char* key,
                         const std::vector<std::string>& path) -> std::optional<std::string> {
      if (!j.is_object()) {
        fail(path, std::string("expected an object, got ") + JsonTypeName(j));
        return std::nullopt;
      }
      if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
        auto at = path;
        at.emplace_back(key);
        fail(at, std::string("expected a non-empty string \"") + key + "\"");
        return std::nullopt;
      }
      return j[key].get<std::string>();
    };

    Pending p;
    p.file = fileName;
    p.document = document;
    if (!prefabs) {
      auto typeName = stringKey(*entry, "asset", base);
      if (!typeName) continue;
      auto name = stringKey(*entry, "name", base);
      if (!name) continue;
      const TypeInfo* type = FindType(*typeName);
      // A registered type without a create function can't be made from a definition and counts as
      // unknown.
      if (type == nullptr || !type->create) {
        auto at = base;
        at.emplace_back("asset");
        fail(at, "unknown asset type \"" + *typeName + "\"");
        continue;
      }
      Object& asset = AddObject(*name, type->create());
      p.asset = Ref<Object>(&asset);
      p.fills.push_back({base, entry, Ref<Object>(&asset), type});
      ++result.assets;
      pending.push_back(std::move(p));
      continue;
    }

    auto name = stringKey(*entry, "prefab", base);
    if (!name) continue;
    GameObject& root = CreatePrefab(*name);
    p.prefab = Ref<GameObject>(&root);
    // Shared by the whole tree: the first failure at any depth clears it and ends the enclosing
    // list walks.
    bool ok = true;
    // Calls each(item, path) for the entries of an optional list key; false stops the walk.
    auto eachInList = [&](const Json& j, const char* key, const std::vector<std::string>& path,
                          auto&& each) {
      if (!j.contains(key)) return;
      auto listPath = path;
      listPath.emplace_back(key);
      const Json& list = j[key];
      if (!list.is_array()) {
        fail(listPath, std::string("expected a list, got ") + JsonTypeName(list));
        ok = false;
        return;
      }
      for (std::size_t i = 0; i < list.size() && ok; ++i) {
        auto at = listPath;
        at.push_back(std::to_string(i));
        ok = each(list[i], at);
      }
    };
    // Builds a node's components and children; fields wait for pass 2.
    std::function<void(GameObject&, const Json&, const std::vector<std::string>&)> build =
        [&](GameObject& node, const Json& j, const std::vector<std::string>& path) {
          // The node's own fill is queued before those of its components and children, so pass 2
          // handles a parent before what hangs under it.
          p.fills.push_back({path, &j, Ref<Object>(&node), nullptr});
          eachInList(j, "components", path, [&](const Json& item, std::vector<std::string> at) {
            auto typeName = stringKey(item, "type", at);
            const TypeInfo* type = typeName ? FindType(*typeName) : nullptr;
            if (typeName && (type == nullptr || !type->isComponent)) {
              at.emplace_back("type");
              fail(at, "unknown component type \"" + *typeName + "\"");
            }
            // A missing "type" was already reported by stringKey, so it ends the walk here without
            // a second error.
            if (type == nullptr || !type->isComponent) return false;
            Component& c = node.AddComponent(*type);
            p.fills.push_back({at, &item, Ref<Object>(&c), nullptr});
            return true;
          });
          eachInList(j, "children", path,
                     [&](const Json& item, const std::vector<std::string>& at) {
                       auto childName = stringKey(item, "name", at);
                       if (!childName) return false;
                       GameObject& child = prefabs_.CreateGameObject(*childName, &node.transform());
                       build(child, item, at);
                       // eachInList assigns this result to `ok`, so returning true here would wipe
                       // out a failure found deeper in the child.
                       return ok;
                     });
        };
    build(root, *entry, base);
    // The unfinished tree is destroyed and its fills are dropped with `p`, so pass 2 doesn't see
    // them.
    if (!ok) {
      prefabs_.DestroyImmediate(root);
      continue;
    }
    ++result.prefabs;
    pending.push_back(std::move(p));
  }
}

}  // namespace engine
