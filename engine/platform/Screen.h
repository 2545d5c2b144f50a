#pragma once
// Screen: the size of the game's surface and its orientation. The window driver (or the
// phone's activity) reports size and device orientation; game code requests an orientation
// and the auto-rotation flags. All static, main thread only.
//
//   engine::Screen::SetAutorotateToLandscapeLeft(false);
//   engine::Screen::SetOrientation(engine::ScreenOrientation::AutoRotation);
//   float aspect = float(engine::Screen::width()) / float(engine::Screen::height());
//
// With AutoRotation requested, the screen follows the device into every orientation whose
// flag is on and stays where it is otherwise; with all four flags off it keeps its current
// orientation (a rotation lock). On the desktop the device orientation is the window's shape.

namespace engine {

enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

class Screen {
 public:
  // Pixels of the drawable surface. Before a window exists: the design size 1080 x 1920.
  static int width() { return state().width; }
  static int height() { return state().height; }
  // Driver side: a desktop window also turns the device to landscape when wider than tall.
  static void SetSize(int width, int height);

  // The orientation the screen has now (never AutoRotation).
  static ScreenOrientation orientation() { return state().current; }
  // What the game asked for (may be AutoRotation).
  static ScreenOrientation requestedOrientation() { return state().requested; }
  static void SetOrientation(ScreenOrientation orientation);

  // How the device is held (sensor side); never AutoRotation.
  static ScreenOrientation deviceOrientation() { return state().device; }
  static void SetDeviceOrientation(ScreenOrientation orientation);

  static bool autorotateToPortrait() { return state().autoPortrait; }
  static bool autorotateToPortraitUpsideDown() { return state().autoPortraitUpsideDown; }
  static bool autorotateToLandscapeLeft() { return state().autoLandscapeLeft; }
  static bool autorotateToLandscapeRight() { return state().autoLandscapeRight; }
  static void SetAutorotateToPortrait(bool allowed);
  static void SetAutorotateToPortraitUpsideDown(bool allowed);
  static void SetAutorotateToLandscapeLeft(bool allowed);
  static void SetAutorotateToLandscapeRight(bool allowed);

  // Back to the start-up state (tests, a new Engine).
  static void Reset() { state() = State{}; }

 private:
  struct State {
    int width = 1080;
    int height = 1920;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    ScreenOrientation current = ScreenOrientation::Portrait;
    ScreenOrientation device = ScreenOrientation::Portrait;
    bool autoPortrait = true;
    bool autoPortraitUpsideDown = true;
    bool autoLandscapeLeft = true;
    bool autoLandscapeRight = true;
  };
  static State& state() {
    static State s;
    return s;
  }
  static bool Allowed(ScreenOrientation orientation);
  static void Follow();
};

}  // namespace engine
