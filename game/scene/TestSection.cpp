/*
 * Looks up a section prefab by name among the engine's assets and makes it the whole of the round
 * controller's forced level.
 */
#include "game/scene/TestSection.h"

#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDef.h"
#include "game/round/Section.h"
#include "game/scene/MainScene.h"

namespace game {

bool TestSection(engine::Engine& engine, const std::string& sectionName, std::string& error) {
  CoreController* core = FindCoreController(engine);
  if (core == nullptr) {
    error = "no round controller in the scene to play a section with";
    return false;
  }
  engine::GameObject* prefab = engine.assets().FindPrefab(sectionName);
  // A prefab of that name without a Section component is treated like a missing one.
  Section* section = prefab != nullptr ? prefab->GetComponent<Section>() : nullptr;
  if (section == nullptr) {
    std::string known;
    for (engine::GameObject* p : engine.assets().prefabs()) {
      if (p->GetComponent<Section>() == nullptr) continue;
      known += (known.empty() ? "" : ", ") + p->name();
    }
    error = "no section named '" + sectionName + "' (known: " + known + ")";
    return false;
  }
  // Replaces the list rather than adding to it, so the last call wins; `error` is left untouched
  // on success.
  core->debugForcedLevel = {engine::Ref<Section>(section)};
  return true;
}

}  // namespace game
