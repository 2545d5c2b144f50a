/*
 * Derives the current orientation from the requested one and the device's, all held in one shared
 * State. Setting either of the two ends in Follow, which recomputes the current one; SetSize gets
 * there through SetDeviceOrientation when the window changes shape.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {

bool Screen::Allowed(ScreenOrientation orientation) {
  const State& s = state();
  switch (orientation) {
    case ScreenOrientation::Portrait: return s.autoPortrait;
    case ScreenOrientation::PortraitUpsideDown: return s.autoPortraitUpsideDown;
    case ScreenOrientation::LandscapeLeft: return s.autoLandscapeLeft;
    case ScreenOrientation::LandscapeRight: return s.autoLandscapeRight;
    case ScreenOrientation::AutoRotation: return false;
  }
  return false;
}

void Screen::Follow() {
  State& s = state();
  if (s.requested == ScreenOrientation::AutoRotation) {
    // With the flag off, current is left as it was.
    if (Allowed(s.device)) s.current = s.device;
  } else {
    s.current = s.requested;
  }
}

void Screen::SetSize(int width, int height) {
  State& s = state();
  s.width = std::max(width, 0);
  s.height = std::max(height, 0);
  const bool landscape = s.width > s.height;
  const bool deviceLandscape =
      s.device == ScreenOrientation::LandscapeLeft || s.device == ScreenOrientation::LandscapeRight;
  // Only a change of shape turns the device, so LandscapeRight survives a resize from 1920 x 1080
  // to 1280 x 720. A square counts as portrait.
  if (landscape != deviceLandscape) {
    SetDeviceOrientation(landscape ? ScreenOrientation::LandscapeLeft
                                   : ScreenOrientation::Portrait);
  }
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  state().requested = orientation;
  Follow();
}

void Screen::SetDeviceOrientation(ScreenOrientation orientation) {
  if (orientation == ScreenOrientation::AutoRotation) return;
  state().device = orientation;
  Follow();
}

// The flag setters don't call Follow: a changed flag counts from the next orientation request or
// device turn.
void Screen::SetAutorotateToPortrait(bool allowed) { state().autoPortrait = allowed; }
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) {
  state().autoPortraitUpsideDown = allowed;
}
void Screen::SetAutorotateToLandscapeLeft(bool allowed) { state().autoLandscapeLeft = allowed; }
void Screen::SetAutorotateToLandscapeRight(bool allowed) { state().autoLandscapeRight = allowed; }

}  // namespace engine
