/*
 * Maps Android's auto-rotate setting onto the orientations the screen may take; both portrait ones
 * follow the setting, and the orientation mode is AutoRotation either way.
 */
#include "game/services/ScreenAutorotation.h"

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Screen.h"

namespace game {

bool ScreenAutorotation::DeviceAutoRotationIsOn() {
  // A value other than 1 counts as off.
  return engine::AndroidBridge::systemSettings().getInt("accelerometer_rotation") == 1;
}

void ScreenAutorotation::ToggleAutoRotation() {
  const bool on = DeviceAutoRotationIsOn();
  engine::Screen::SetAutorotateToPortrait(on);
  engine::Screen::SetAutorotateToPortraitUpsideDown(on);
  engine::Screen::SetAutorotateToLandscapeLeft(false);
  engine::Screen::SetAutorotateToLandscapeRight(false);
  engine::Screen::SetOrientation(engine::ScreenOrientation::AutoRotation);
}

}  // namespace game
