#pragma once
// UISettings: the settings popup over the main menu: sound, vibration, detailed graphics
// (the render quality: on is high, off is low; kept in the preferences and applied at once),
// the language, the privacy button and the version line. The language row steps through the
// game's languages (ChangeLanguage(+1) the next one, -1 the one before, round the list); the
// choice shows at once and is kept for the next starts. The privacy button shows only when the
// publisher SDK answers that consent rules apply to the player (it keeps its state until the
// answer comes).

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace game {

class TextWrapper;

class UISettings : public UIMenu {
 public:
  engine::Ref<TextWrapper> version;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Toggle> soundsToggle;
  engine::Ref<engine::Toggle> qualityToggle;
  engine::Ref<engine::GameObject> gdprButton;

  void OnSetup() override;
  void Show() override;
  void GdprApplicabilityCallback(bool applicable);
  void ShowGdpr();
  void ToggleVibrate(bool on);
  void ToggleAudio(bool on);
  void ChangeLanguage(int step);
  void ToggleQuality(bool high);

  static void Reflect(engine::Fields<UISettings>& f);
};

// The toggles of both menus: set from the settings as they are now, without notifying.
void ShowSettingsOn(engine::Toggle* vibration, engine::Toggle* sounds);
// The graphics toggle: on when the renderer draws at the high level (with no renderer, when
// the stored setting is not low).
void ShowQualityOn(engine::Toggle& toggle);

}  // namespace game
