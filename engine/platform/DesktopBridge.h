#pragma once
// Desktop stand-ins for the Android bridge (see AndroidBridge.h).
//
// DesktopVibrator logs every request at debug level, counts them (tests and the debug overlay
// read the counters) and plays each as a rumble on the connected gamepads when SDL is running.
// It reports SDK level 34 with amplitude control, so callers take the modern path.
//
// DesktopSystemSettings answers "accelerometer_rotation" from the preference
// "system.accelerometer_rotation" (1, auto-rotation on, when unset); other names throw
// SettingNotFoundError as on a phone.

#include <cstdint>
#include <string>

#include "engine/platform/AndroidBridge.h"

namespace engine {

class DesktopVibrator : public AndroidVibrator {
 public:
  static constexpr int kSdkLevel = 34;

  bool hasVibrator() override { return true; }
  bool hasAmplitudeControl() override { return true; }
  int sdkLevel() override { return kSdkLevel; }

  void vibrate(int64_t milliseconds) override;
  void vibrate(int64_t milliseconds, int amplitude) override;
  void vibrate(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
               int repeat) override;
  void cancel() override;

  // Requests since start-up (each vibrate call counts once; cancels apart).
  int vibrationCount() const { return vibrationCount_; }
  int cancelCount() const { return cancelCount_; }
  // Vibration time asked for, summed over the requests (a repeating waveform counts once).
  int64_t totalMilliseconds() const { return totalMilliseconds_; }
  int64_t lastMilliseconds() const { return lastMilliseconds_; }
  // Amplitude of the last one-shot (-1: the default strength).
  int lastAmplitude() const { return lastAmplitude_; }

 private:
  void Record(int64_t milliseconds, int amplitude);

  int vibrationCount_ = 0;
  int cancelCount_ = 0;
  int64_t totalMilliseconds_ = 0;
  int64_t lastMilliseconds_ = 0;
  int lastAmplitude_ = -1;
};

class DesktopSystemSettings : public AndroidSystemSettings {
 public:
  static constexpr const char* kRotationPreference = "system.accelerometer_rotation";
  int getInt(std::string_view name) override;
};

}  // namespace engine
