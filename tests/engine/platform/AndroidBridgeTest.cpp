/*
 * Checks the bridge that stands in for Android's vibrator and system settings on desktop. Tests
 * reach both services through AndroidBridge's static accessors and read the results back from the
 * desktop vibrator's counters, the captured log or a recording substitute. The installed services,
 * the data path and the preferences outlive a single test, so the fixture resets the services
 * around each one and points preferences at a temporary folder.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopBridge.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
using engine::AndroidBridge;
using engine::DesktopVibrator;
using engine::LogLevel;

class AndroidBridgeTest : public ::testing::Test {
 protected:
  // The data path must be set before Reload, so that the preferences are read from the empty
  // temporary folder and not from an earlier location.
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
    AndroidBridge::SetVibrator(nullptr);
    AndroidBridge::SetSystemSettings(nullptr);
  }
  void TearDown() override {
    AndroidBridge::SetVibrator(nullptr);
    AndroidBridge::SetSystemSettings(nullptr);
    engine::Application::SetPersistentDataPath({});
  }
  engine::LogCapture log_;
  sbtest::TempFolder dir_;
};

TEST_F(AndroidBridgeTest, DesktopVibratorLogsAndCountsEveryRequest) {
  auto* desktop = dynamic_cast<DesktopVibrator*>(&AndroidBridge::vibrator());
  ASSERT_NE(desktop, nullptr);
  EXPECT_TRUE(desktop->hasVibrator());
  EXPECT_TRUE(desktop->hasAmplitudeControl());
  // Android added amplitude control in API level 26, so a lower level would contradict the line
  // above.
  EXPECT_GE(desktop->sdkLevel(), 26);
  EXPECT_EQ(desktop->defaultAmplitude(), -1);

  desktop->vibrate(25, 64);
  EXPECT_EQ(desktop->lastMilliseconds(), 25);
  EXPECT_EQ(desktop->lastAmplitude(), 64);
  desktop->vibrate(300);
  // The overload without an amplitude records the default, -1, and does not keep the 64 of the
  // call before.
  EXPECT_EQ(desktop->lastAmplitude(), -1);
  // Off 0, on 100, off 50, on 200: 300 ms of vibration at the strongest step.
  desktop->vibrate({0, 100, 50, 200}, {0, 128, 0, 255}, -1);
  EXPECT_EQ(desktop->lastMilliseconds(), 300);
  EXPECT_EQ(desktop->lastAmplitude(), 255);
  desktop->cancel();

  EXPECT_EQ(desktop->vibrationCount(), 3);
  // 25 + 300 + 300: the pattern adds only its "on" steps, and cancelling takes nothing back.
  EXPECT_EQ(desktop->totalMilliseconds(), 625);
  EXPECT_EQ(desktop->cancelCount(), 1);
  EXPECT_TRUE(log_.Contains(LogLevel::Debug, "Vibrate 25 ms at amplitude 64"));
  EXPECT_TRUE(log_.Contains(LogLevel::Debug, "Vibrate 300 ms"));
  EXPECT_TRUE(log_.Contains(LogLevel::Debug, "Vibration cancelled"));
}

TEST_F(AndroidBridgeTest, RotationSettingComesFromAPreferenceAndUnknownSettingsThrow) {
  auto& settings = AndroidBridge::systemSettings();
  EXPECT_EQ(settings.getInt("accelerometer_rotation"), 1) << "desktop: auto-rotation on";
  engine::PlayerPrefs::SetInt(engine::DesktopSystemSettings::kRotationPreference, 0);
  // The settings object obtained before the change sees the new value, so the preference is read
  // at the time of the call.
  EXPECT_EQ(settings.getInt("accelerometer_rotation"), 0);
  try {
    settings.getInt("screen_brightness");
    FAIL() << "expected SettingNotFoundError";
  } catch (const engine::SettingNotFoundError& e) {
    EXPECT_EQ(e.name(), "screen_brightness");
  }
}

TEST_F(AndroidBridgeTest, InstalledImplementationsReplaceTheDesktopOnes) {
  struct Recorder : engine::AndroidVibrator {
    std::vector<int64_t> calls;
    bool hasVibrator() override { return false; }
    bool hasAmplitudeControl() override { return false; }
    int sdkLevel() override { return 24; }
    void vibrate(int64_t ms) override { calls.push_back(ms); }
    // The negative sign shows which overload was called, so a plain 25 below proves that the
    // bridge did not add an amplitude.
    void vibrate(int64_t ms, int) override { calls.push_back(-ms); }
    void vibrate(const std::vector<int64_t>&, const std::vector<int>&, int) override {}
    void cancel() override {}
  };
  auto recorder = std::make_unique<Recorder>();
  // Ownership moves into the bridge, so this pointer is for use only while the recorder is
  // installed.
  Recorder* raw = recorder.get();
  AndroidBridge::SetVibrator(std::move(recorder));
  AndroidBridge::vibrator().vibrate(25);
  EXPECT_EQ(raw->calls, std::vector<int64_t>{25});
  EXPECT_EQ(AndroidBridge::vibrator().sdkLevel(), 24);
  AndroidBridge::SetVibrator(nullptr);
  // Passing null brings the desktop implementation back; it does not leave the bridge empty.
  EXPECT_NE(dynamic_cast<DesktopVibrator*>(&AndroidBridge::vibrator()), nullptr);
}

}  // namespace
