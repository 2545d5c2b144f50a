#pragma once
// AssetDb: every asset of the game by name: definitions read from content/ JSON, prefabs kept
// in the asset scene (from JSON or built by code), and generated meshes, textures and sounds.
//
// Content layout under the content root:
//   defs/**/*.json     one asset object, or a list of them:
//                      {"asset": "CoreDef", "name": "CoreDef", <fields>...}
//   prefabs/**/*.json  one prefab tree, or a list of them:
//                      {"prefab": "Plank", "active": true, "layer": 0,
//                       "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//                       "components": [{"type": "BoxCollider", "enabled": true, <fields>}],
//                       "children": [{"name": "Mesh", ...same keys...}]}
// A Ref field names an asset or prefab by its name ("Plank"), or an object inside the same
// prefab by path: {"$path": "Body/Hand"} (the root is {"$path": ""}).
// A broken file or entry logs one error naming the file, the JSON path and the problem; that
// entry is left out and loading goes on.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class AssetDb {
 public:
  AssetDb();
  ~AssetDb();
  AssetDb(const AssetDb&) = delete;
  AssetDb& operator=(const AssetDb&) = delete;

  // Takes ownership; a second asset of the same name replaces the first (with a warning).
  Object& AddObject(const std::string& name, std::unique_ptr<Object> asset);
  template <class T>
  T& Add(const std::string& name, std::unique_ptr<T> asset) {
    return static_cast<T&>(AddObject(name, std::move(asset)));
  }
  bool Remove(std::string_view name);

  template <class T>
  T* Find(std::string_view name) const {
    auto it = assets_.find(std::string(name));
    return it != assets_.end() ? dynamic_cast<T*>(it->second.get()) : nullptr;
  }
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> result;
    for (const auto& name : order_) {
      if (auto* t = dynamic_cast<T*>(assets_.at(name).get())) result.push_back(t);
    }
    return result;
  }
  Object* FindObject(std::string_view name, const TypeInfo& type) const;

  // Prefabs live in the asset scene: no callbacks, never updated.
  Scene& prefabScene() { return prefabs_; }
  GameObject& CreatePrefab(std::string name);
  GameObject* FindPrefab(std::string_view name) const;
  std::vector<GameObject*> prefabs() const { return prefabs_.rootGameObjects(); }

  struct LoadResult {
    int files = 0;
    int assets = 0;
    int prefabs = 0;
    int errors = 0;
  };
  LoadResult LoadContent(const std::filesystem::path& root);
  // Where LoadContent read each named definition (an entry of defs/ with a string "name",
  // loaded or not): its file and the JSON pointer of the entry, "" for a file of one entry
  // and "/3" for the fourth of a list. The first file to name it, in the order files load.
  struct EntrySource {
    std::string file;
    std::string pointer;
  };
  const std::map<std::string, EntrySource, std::less<>>& definitionSources() const {
    return definitionSources_;
  }
  // Every error logged by loading, "file: /json/path: problem".
  const std::vector<std::string>& errors() const { return errors_; }

  // The database of the running engine.
  static AssetDb* Main() { return main_; }
  static void SetMain(AssetDb* db) { main_ = db; }

 private:
  struct Pending;
  void LoadFile(const std::filesystem::path& file, bool prefabs, std::vector<Pending>& pending,
                LoadResult& result);
  void ReportError(const std::string& text, LoadResult& result);

  Scene prefabs_{"Assets", Scene::Kind::Asset};
  std::unordered_map<std::string, std::unique_ptr<Object>> assets_;
  std::vector<std::string> order_;
  std::vector<std::string> errors_;
  std::map<std::string, EntrySource, std::less<>> definitionSources_;
  static inline AssetDb* main_ = nullptr;
};

}  // namespace engine
