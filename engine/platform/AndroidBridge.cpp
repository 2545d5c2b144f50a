/*
 * Keeps one vibrator and one settings object in function-local statics and hands them out by
 * reference, building the desktop version whenever a getter finds its slot empty.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/platform/DesktopBridge.h"

namespace engine {

namespace {
std::unique_ptr<AndroidVibrator>& vibratorSlot() {
  static std::unique_ptr<AndroidVibrator> slot;
  return slot;
}
std::unique_ptr<AndroidSystemSettings>& settingsSlot() {
  static std::unique_ptr<AndroidSystemSettings> slot;
  return slot;
}
}  // namespace

AndroidVibrator& AndroidBridge::vibrator() {
  auto& slot = vibratorSlot();
  if (!slot) slot = std::make_unique<DesktopVibrator>();
  return *slot;
}

AndroidSystemSettings& AndroidBridge::systemSettings() {
  auto& slot = settingsSlot();
  if (!slot) slot = std::make_unique<DesktopSystemSettings>();
  return *slot;
}

void AndroidBridge::SetVibrator(std::unique_ptr<AndroidVibrator> vibrator) {
  // Assigning destroys the previous object, so a reference obtained earlier from vibrator() must
  // not be used afterwards.
  vibratorSlot() = std::move(vibrator);
}

void AndroidBridge::SetSystemSettings(std::unique_ptr<AndroidSystemSettings> settings) {
  settingsSlot() = std::move(settings);
}

}  // namespace engine
