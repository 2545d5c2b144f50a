#pragma once
// AppSettings: the player's two settings, vibration and sound, kept in the save record and
// pushed to the haptics switch and the audio service (at creation and at every change).
//
//   AppSettings::Instance()->SetVibrationsEnabled(false);   // saved at once
//   bool on = AppSettings::Instance()->VibrationsEnabled();

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/foundation/UniqueInstance.h"
#include "game/meta/SavedDataController.h"
#include "game/services/IAudioManager.h"

namespace game {

class AppSettings : public UniqueInstance<AppSettings> {
 public:
  engine::Ref<SavedDataController> savedDataController;  // authored
  engine::Ref<IAudioManager> audioManager;               // authored; may be left empty

  bool VibrationsEnabled();
  void SetVibrationsEnabled(bool enabled);
  bool AudioEnabled();
  void SetAudioEnabled(bool enabled);

  void AwakeInstance() override;

  static void Reflect(engine::Fields<AppSettings>& f);

 private:
  void PushAudio(bool enabled);
};

}  // namespace game
