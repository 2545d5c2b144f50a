/*
 * Turns a requested strength into a length and an amplitude, drops it when vibration is off or the
 * last accepted one is too recent, and passes the rest to the engine's vibrator bridge. Vibrate
 * does the filtering; the Android layer under it chooses the plain or the amplitude call by SDK
 * level. Device facts are asked of the bridge once and kept in one cache until ClearCache.
 */
#include "game/services/VibrationManager.h"

#include <fmt/core.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AndroidBridge.h"

namespace game {

namespace {

struct Pair {
  int64_t length;
  int32_t amplitude;
};

// The settings are mutable statics read at the moment of the call, so a changed length or
// amplitude applies from the next vibration. BIG leaves the switch and shares the final return.
Pair PairOf(VibrationManager::VibrationType type) {
  switch (type) {
    case VibrationManager::VibrationType::SMALL:
      return {VibrationManager::AndroidSmallLen, VibrationManager::AndroidSmallAmplitude};
    case VibrationManager::VibrationType::MEDIUM:
      return {VibrationManager::AndroidMediumLen, VibrationManager::AndroidMediumAmplitude};
    case VibrationManager::VibrationType::BIG: break;
  }
  return {VibrationManager::AndroidBigLen, VibrationManager::AndroidBigAmplitude};
}

// Filled on first use, like the phone's class and service look-ups.
struct Cache {
  std::optional<int32_t> sdkLevel;
  std::optional<int32_t> defaultAmplitude;
  std::optional<bool> hasVibrator;
  std::optional<bool> hasAmplitudeControl;
};

Cache& cache() {
  static Cache c;
  return c;
}

int32_t DefaultAmplitude() {
  auto& c = cache();
  if (!c.defaultAmplitude)
    c.defaultAmplitude = engine::AndroidBridge::vibrator().defaultAmplitude();
  return *c.defaultAmplitude;
}

}  // namespace

const char* VibrationManager::TypeName(VibrationType type) {
  switch (type) {
    case VibrationType::SMALL: return "SMALL";
    case VibrationType::MEDIUM: return "MEDIUM";
    case VibrationType::BIG: break;
  }
  return "BIG";
}

void VibrationManager::Vibrate(VibrationType type) {
  if (!Enabled) {
    if (LogEnabled) engine::Log::Info("Vibration disabled");
    return;
  }
  const float now = engine::Time::time();
  const float elapsed = now - lastVibrationFrameTime;
  // The enum's numeric order is the strength order. After a MEDIUM at 1.00 s, a SMALL or MEDIUM at
  // 1.05 s is dropped, a BIG at 1.05 s passes, and a SMALL at 1.15 s passes since 0.15 is not
  // below 0.1.
  if (elapsed < MinDelay && lastVibrationType >= type) {
    if (LogEnabled) {
      engine::Log::Info(
          fmt::format("Vibration ignored (lower or equal type {} / {} and delay not done {}) ",
                      TypeName(type), TypeName(lastVibrationType), elapsed));
    }
    return;
  }
  // Set only for accepted requests: a dropped one must not restart the delay, or a steady stream
  // of taps would silence itself.
  lastVibrationFrameTime = now;
  lastVibrationType = type;
  const Pair pair = PairOf(type);
  AndroidVibrationManager::CreateOneShot(pair.length, pair.amplitude);
  if (LogEnabled) engine::Log::Infof("Vibrate {}", TypeName(type));
}

void VibrationManager::ResetState() {
  Enabled = true;
  MinDelay = 0.1f;
  AndroidSmallLen = 25;
  AndroidSmallAmplitude = 64;
  AndroidMediumLen = 100;
  AndroidMediumAmplitude = 128;
  AndroidBigLen = 300;
  AndroidBigAmplitude = -1;
  LogEnabled = true;
  // One second before the clock's zero, so a request at time 0 sees 1.0 s elapsed and passes.
  lastVibrationFrameTime = -1.0f;
  lastVibrationType = VibrationType::SMALL;
}

int32_t AndroidVibrationManager::SdkLevel() {
  auto& c = cache();
  if (!c.sdkLevel) c.sdkLevel = engine::AndroidBridge::vibrator().sdkLevel();
  return *c.sdkLevel;
}

void AndroidVibrationManager::CreateOneShot(int64_t milliseconds) {
  // SdkLevel gives -1 when the level can't be read, so such a device takes the old call as well.
  if (SdkLevel() < 26) {
    OldVibrate(milliseconds);
    return;
  }
  CreateOneShot(milliseconds, DefaultAmplitude());
}

void AndroidVibrationManager::CreateOneShot(int64_t milliseconds, int32_t amplitude) {
  if (SdkLevel() < 26) {
    OldVibrate(milliseconds);
    return;
  }
  engine::AndroidBridge::vibrator().vibrate(milliseconds, amplitude);
}

void AndroidVibrationManager::CreateWaveform(const std::vector<int64_t>& timings, int32_t repeat) {
  engine::AndroidBridge::vibrator().vibrate(timings, {}, repeat);
}

void AndroidVibrationManager::CreateWaveform(const std::vector<int64_t>& timings,
                                             const std::vector<int32_t>& amplitudes,
                                             int32_t repeat) {
  if (SdkLevel() < 26) {
    CreateWaveform(timings, repeat);
    return;
  }
  engine::AndroidBridge::vibrator().vibrate(timings, {amplitudes.begin(), amplitudes.end()},
                                            repeat);
}

void AndroidVibrationManager::OldVibrate(int64_t milliseconds) {
  engine::AndroidBridge::vibrator().vibrate(milliseconds);
}

bool AndroidVibrationManager::HasVibrator() {
  auto& c = cache();
  if (!c.hasVibrator) c.hasVibrator = engine::AndroidBridge::vibrator().hasVibrator();
  return *c.hasVibrator;
}

bool AndroidVibrationManager::HasAmplituideControl() {
  // Answered before the cache is consulted, so the bridge is not asked on an older device.
  if (SdkLevel() < 26) return false;
  auto& c = cache();
  if (!c.hasAmplitudeControl) {
    c.hasAmplitudeControl = engine::AndroidBridge::vibrator().hasAmplitudeControl();
  }
  return *c.hasAmplitudeControl;
}

void AndroidVibrationManager::Cancel() { engine::AndroidBridge::vibrator().cancel(); }

// A fresh struct empties the four optionals together, and the next query asks the bridge again.
void AndroidVibrationManager::ClearCache() { cache() = Cache{}; }

}  // namespace game
