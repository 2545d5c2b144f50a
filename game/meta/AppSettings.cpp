/*
 * Keeps the save record and the live haptics and audio switches in step. Creation pushes the
 * stored values out; each setter updates both the switch and the record, then saves. The record is
 * what the getters read, so savedDataController must be set before creation.
 */
#include "game/meta/AppSettings.h"

#include "engine/core/Reflection.h"
#include "game/services/VibrationManager.h"

namespace game {

void AppSettings::Reflect(engine::Fields<AppSettings>& f) {
  f("savedDataController", &AppSettings::savedDataController);
  f("audioManager", &AppSettings::audioManager);
}

void AppSettings::AwakeInstance() {
  VibrationManager::Enabled = VibrationsEnabled();
  PushAudio(AudioEnabled());
}

bool AppSettings::VibrationsEnabled() {
  return savedDataController->SavedData().vibrationEnabled;
}

void AppSettings::SetVibrationsEnabled(bool enabled) {
  VibrationManager::Enabled = enabled;
  savedDataController->SavedData().vibrationEnabled = enabled;
  savedDataController->SaveData();
}

bool AppSettings::AudioEnabled() { return savedDataController->SavedData().audioEnabled; }

void AppSettings::SetAudioEnabled(bool enabled) {
  PushAudio(enabled);
  savedDataController->SavedData().audioEnabled = enabled;
  savedDataController->SaveData();
}

void AppSettings::PushAudio(bool enabled) {
  // Without an audio manager nothing is pushed, but SetAudioEnabled still saves the choice.
  if (!audioManager) return;
  audioManager->SetSFXEnabled(enabled);
  audioManager->SetMusicEnabled(enabled);
}

}  // namespace game
