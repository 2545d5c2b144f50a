#pragma once
// UIDebug: the actions of the developer menu. Version and cohort information; wiping the
// save, restarting the level, skipping to the next level, hiding the interface, finishing the
// round at once, adding or removing coins; and pickers (a forced level section, an A/B
// cohort) that list their choices as buttons in a result menu.
//
// At its creation it finds the scene's application and round controllers (unless set); before
// its first frame it writes the information text.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class AssetDb;
class CanvasGroup;
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AppController;
class CoreController;
class ScreenBuilder;
class TextWrapper;
class UIMenu;

class UIDebug : public engine::Behaviour {
 public:
  engine::Ref<TextWrapper> infos;       // version and cohort
  engine::Ref<engine::CanvasGroup> ui;  // the game's interface, made see-through by ToggleUI
  engine::Ref<AppController> app;
  engine::Ref<CoreController> core;  // the round controller the pickers and Finish act on
  engine::Ref<engine::Transform> searchResultList;  // parent of the picker's buttons
  engine::Ref<UIMenu> searchResultMenu;
  // A button with a text element among its children: one entry of a picker.
  engine::Ref<engine::GameObject> searchResultButtonPrefab;

  void UpdateInfo();
  void ResetData();
  void RestartLevel();
  void LevelUp();
  // Only the looks: the interface still takes touches while invisible.
  void ToggleUI(bool value);
  // The player's runner jumps to the current section's win position.
  void Finish();
  void Rich();
  void Poor();
  void OpenLevels();
  void OpenAbCohorts();
  void ClearSearchResult();
  void AddSearchResult(std::function<void()> action, const std::string& name);

  void Awake() override;
  void Start() override { UpdateInfo(); }

  static void Reflect(engine::Fields<UIDebug>& f);
};

class UIDebugToggle;
struct DebugMenuParts {
  UIDebugToggle* toggle = nullptr;
  UIDebug* debug = nullptr;
};

// The developer menu on `canvas` (a canvas of its own, over everything): the invisible opener
// in the bottom-left corner, the menu with its password prompt and protected actions, and the
// pickers' result menu. `interfaceGroup` is what "Show interface" fades.
DebugMenuParts BuildDebugMenu(ScreenBuilder& ui, engine::AssetDb& assets, engine::Component& canvas,
                              engine::CanvasGroup* interfaceGroup, const std::string& password);

}  // namespace game
