#pragma once
// UIMainMenu: the screen over the warmed-up level: level and best score, the coins (on the
// HUD layer), the player's name, sound and vibration, the settings popup, the shop and Play.
// Two of them are built: one for a player who has cleared a level, one for the first level.
//
// On every Show the counters jump to the saved values, the ambiance bar is refreshed, the
// version line is written, the toggles are set from the settings as they are now (without
// notifying, so nothing is saved again), and the publisher SDK is asked for its consent
// banner and its banner ad (and the cross-promotion with hasCrossPromo).
//
// The name field keeps 16 characters at most; an edit is trimmed of surrounding spaces, and
// an edit left empty gives the player the default name back (shown in the field) instead of
// storing nothing.
//
// Enter, Space and the gamepad's A play while this menu is the one on top: not while a text
// is typed, a popup of its own is open, or one of `overlays` (screens over it on canvases of
// their own, such as the developer menu) is shown.

#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace engine {
class GameObject;
class InputField;
class Toggle;
}  // namespace engine

namespace game {

class TextWrapper;
class UIAmbiancesProgression;
class UIIncrementableCounter;
class UISettings;
class UIShop;

class UIMainMenu : public UIMenu {
 public:
  static constexpr int kNameCharacterLimit = 16;

  engine::Ref<TextWrapper> version;
  engine::Ref<UIIncrementableCounter> level;
  engine::Ref<UIIncrementableCounter> bestScore;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Toggle> soundsToggle;
  engine::Ref<engine::InputField> nameInput;
  engine::Ref<UIAmbiancesProgression> ambianceProgression;
  engine::Ref<UISettings> settings;
  bool hasCrossPromo = false;
  engine::Ref<UIShop> shop;
  // Not reflected: set by the interface's assembly.
  std::vector<engine::Ref<engine::GameObject>> overlays;

  void OnSetup() override;
  void Show() override;
  void Hide() override;

  void InitVibrate();
  void InitSounds();
  void InitName();
  void SetName();
  void OnNameChanged(const std::string& name);

  void StartGame();
  void OpenShop();
  void OpenSettings();
  void ToggleVibrate(bool on);
  void ToggleAudio(bool on);

  void Update() override;

  static void Reflect(engine::Fields<UIMainMenu>& f);

 private:
  bool wasTyping_ = false;
};

}  // namespace game
