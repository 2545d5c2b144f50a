#pragma once
// ScreenAutorotation: makes the screen follow the device's own auto-rotate setting. Each time
// the application gets the focus (and once at the start) it reads the setting and lets the
// screen turn between the portrait orientations when auto-rotation is on, or keeps it where
// it is when the player locked the rotation. The screens are made for portrait only: the
// landscape orientations are never allowed.

#include "engine/core/Behaviour.h"

namespace game {

class ScreenAutorotation : public engine::Behaviour {
 public:
  void ToggleAutoRotation();
  // The device's "accelerometer_rotation" system setting is 1. An error of the query (no such
  // setting) is passed on to the caller.
  static bool DeviceAutoRotationIsOn();

  void Start() override { ToggleAutoRotation(); }
  void OnApplicationFocus(bool focused) override {
    if (focused) ToggleAutoRotation();
  }
};

}  // namespace game
