/*
 * Turns vibration requests into gamepad rumbles and answers one system setting from the
 * preferences. Each vibrate overload reduces its input to one duration and one amplitude for
 * Record, which updates the counters and starts the rumble; cancel keeps a count of its own.
 */
#include "engine/platform/DesktopBridge.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/sdl/GamepadRumble.h"

namespace engine {

namespace {
// A phone's default strength is about half of the motor's range.
constexpr float kDefaultStrength = 0.5f;

// A negative amplitude means no strength was given. Others scale from 0-255, so 51 gives 0.2, and
// 300 is held at 1.
float Strength(int amplitude) {
  return amplitude < 0 ? kDefaultStrength : std::clamp(amplitude / 255.0f, 0.0f, 1.0f);
}
}  // namespace

void DesktopVibrator::Record(int64_t milliseconds, int amplitude) {
  milliseconds = std::max<int64_t>(milliseconds, 0);
  ++vibrationCount_;
  totalMilliseconds_ += milliseconds;
  lastMilliseconds_ = milliseconds;
  lastAmplitude_ = amplitude;
  if (milliseconds > 0 && amplitude != 0) {
    // The cap keeps the cast to uint32_t in range. The counters keep the full time: a request of
    // 15000 is recorded whole but rumbles for 10000.
    platform::RumbleGamepads(static_cast<uint32_t>(std::min<int64_t>(milliseconds, 10000)),
                             Strength(amplitude));
  }
}

void DesktopVibrator::vibrate(int64_t milliseconds) {
  Log::Debugf("Vibrate {} ms", milliseconds);
  Record(milliseconds, -1);
}

void DesktopVibrator::vibrate(int64_t milliseconds, int amplitude) {
  Log::Debugf("Vibrate {} ms at amplitude {}", milliseconds, amplitude);
  Record(milliseconds, amplitude);
}

void DesktopVibrator::vibrate(const std::vector<int64_t>& timings,
                              const std::vector<int>& amplitudes, int repeat) {
  // Odd entries are the "on" segments; the gamepad plays their total at the strongest level.
  int64_t on = 0;
  int strongest = amplitudes.empty() ? -1 : 0;
  // Timings {0, 100, 50, 200} with amplitudes {0, 80, 0, 255} give 300 ms at 255.
  for (std::size_t i = 1; i < timings.size(); i += 2) {
    on += std::max<int64_t>(timings[i], 0);
    if (i < amplitudes.size()) strongest = std::max(strongest, amplitudes[i]);
  }
  Log::Debugf("Vibrate waveform of {} steps, {} ms on, repeat {}", timings.size(), on, repeat);
  Record(on, strongest);
}

void DesktopVibrator::cancel() {
  Log::Debug("Vibration cancelled");
  ++cancelCount_;
  platform::StopGamepadRumble();
}

int DesktopSystemSettings::getInt(std::string_view name) {
  if (name == "accelerometer_rotation") return PlayerPrefs::GetInt(kRotationPreference, 1);
  throw SettingNotFoundError(std::string(name));
}

}  // namespace engine
