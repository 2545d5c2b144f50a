#pragma once
// The engine's bridge to Android system services, as interfaces. On a phone they call the
// Java services through JNI; on the desktop the implementations in DesktopBridge.h stand in
// (vibration logged, counted and played as a gamepad rumble; settings read from preferences).
//
//   auto& vibrator = engine::AndroidBridge::vibrator();
//   if (vibrator.sdkLevel() >= 26) vibrator.vibrate(25, 64); else vibrator.vibrate(25);
//   bool autoRotate = engine::AndroidBridge::systemSettings().getInt("accelerometer_rotation") ==
//   1;
//
// Method names follow the Java services they stand for. Main thread only.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// android.os.Vibrator together with android.os.VibrationEffect.
class AndroidVibrator {
 public:
  virtual ~AndroidVibrator() = default;

  virtual bool hasVibrator() = 0;
  // False below SDK level 26 (no amplitudes there).
  virtual bool hasAmplitudeControl() = 0;
  // android.os.Build.VERSION.SDK_INT, or -1 when it cannot be read.
  virtual int sdkLevel() = 0;
  // VibrationEffect.DEFAULT_AMPLITUDE: the device's own strength.
  virtual int defaultAmplitude() { return -1; }

  // Vibrator.vibrate(milliseconds): the pre-26 call, at the device's fixed strength.
  virtual void vibrate(int64_t milliseconds) = 0;
  // VibrationEffect.createOneShot(milliseconds, amplitude); amplitude 1..255 or the default.
  virtual void vibrate(int64_t milliseconds, int amplitude) = 0;
  // VibrationEffect.createWaveform(timings, amplitudes, repeat): alternating off/on
  // durations in milliseconds; `amplitudes` is empty for on/off only; repeat -1 plays once,
  // else the index to loop from.
  virtual void vibrate(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                       int repeat) = 0;
  virtual void cancel() = 0;
};

// android.provider.Settings.System read through the activity's content resolver.
class SettingNotFoundError : public std::runtime_error {
 public:
  explicit SettingNotFoundError(const std::string& name)
      : std::runtime_error("no system setting \"" + name + "\""), name_(name) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class AndroidSystemSettings {
 public:
  virtual ~AndroidSystemSettings() = default;
  // Settings.System.getInt(resolver, name); throws SettingNotFoundError when it is not set.
  virtual int getInt(std::string_view name) = 0;
};

class AndroidBridge {
 public:
  // The platform's implementations; the desktop ones until others are installed.
  static AndroidVibrator& vibrator();
  static AndroidSystemSettings& systemSettings();
  // Installs another implementation (a phone port, a test double); nullptr restores the
  // platform's own.
  static void SetVibrator(std::unique_ptr<AndroidVibrator> vibrator);
  static void SetSystemSettings(std::unique_ptr<AndroidSystemSettings> settings);
};

}  // namespace engine
