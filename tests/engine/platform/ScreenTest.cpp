/*
 * Drives the static Screen state through its setters and reads back the orientation it settles on,
 * which depends on the requested orientation, the device's orientation and the four autorotate
 * flags. That state is shared by the whole process, so the fixture resets it before and after each
 * test. The order of calls matters, since a refused turn leaves the result of the earlier ones
 * standing.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"

namespace {
using engine::Screen;
using O = engine::ScreenOrientation;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
  static void AllowAll(bool allowed) {
    Screen::SetAutorotateToPortrait(allowed);
    Screen::SetAutorotateToPortraitUpsideDown(allowed);
    Screen::SetAutorotateToLandscapeLeft(allowed);
    Screen::SetAutorotateToLandscapeRight(allowed);
  }
};

TEST_F(ScreenTest, StartsAtTheDesignSizeInPortrait) {
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_EQ(Screen::orientation(), O::Portrait);
}

TEST_F(ScreenTest, AutoRotationFollowsTheDeviceIntoAllowedOrientationsOnly) {
  Screen::SetOrientation(O::AutoRotation);
  Screen::SetDeviceOrientation(O::LandscapeRight);
  EXPECT_EQ(Screen::orientation(), O::LandscapeRight);
  Screen::SetAutorotateToPortraitUpsideDown(false);
  // The device turn is refused because its flag is off, so the last accepted orientation stays
  // instead of falling back to the design one.
  Screen::SetDeviceOrientation(O::PortraitUpsideDown);
  EXPECT_EQ(Screen::orientation(), O::LandscapeRight) << "stays where it was";
  Screen::SetDeviceOrientation(O::Portrait);
  EXPECT_EQ(Screen::orientation(), O::Portrait);
  EXPECT_EQ(Screen::requestedOrientation(), O::AutoRotation);
}

// The rotation lock: every flag off, then automatic rotation requested again (what the game
// does when it regains the focus) keeps the screen where it is.
TEST_F(ScreenTest, RotationLockKeepsTheCurrentOrientation) {
  Screen::SetOrientation(O::AutoRotation);
  Screen::SetDeviceOrientation(O::LandscapeLeft);
  AllowAll(false);
  Screen::SetOrientation(O::AutoRotation);
  Screen::SetDeviceOrientation(O::Portrait);
  Screen::SetDeviceOrientation(O::LandscapeRight);
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  AllowAll(true);
  // The request is repeated after the flags are back on. The device's last turn, LandscapeRight,
  // was remembered while locked, so it is adopted here without a new device event.
  Screen::SetOrientation(O::AutoRotation);
  EXPECT_EQ(Screen::orientation(), O::LandscapeRight) << "unlocked: catches up with the device";
}

TEST_F(ScreenTest, AFixedOrientationIgnoresTheDevice) {
  Screen::SetOrientation(O::Portrait);
  Screen::SetDeviceOrientation(O::LandscapeLeft);
  EXPECT_EQ(Screen::orientation(), O::Portrait);
  Screen::SetDeviceOrientation(O::AutoRotation);  // not a device orientation: ignored
  EXPECT_EQ(Screen::deviceOrientation(), O::LandscapeLeft);
}

TEST_F(ScreenTest, DesktopWindowShapeTurnsTheDevice) {
  Screen::SetSize(1920, 1080);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  // Width against height picks the orientation: 1920 x 1080 gave LandscapeLeft, 540 x 960 gives
  // Portrait. Below, a width of -5 reads back as 0.
  Screen::SetSize(540, 960);
  EXPECT_EQ(Screen::orientation(), O::Portrait);
  Screen::SetSize(-5, 10);
  EXPECT_EQ(Screen::width(), 0);
}

}  // namespace
