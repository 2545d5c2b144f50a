#pragma once
// Haptics. VibrationManager is the game's one entry point: three strengths, each a duration
// and an amplitude, and a rate limit that drops a request coming less than MinDelay seconds
// (game clock) after an equal or stronger one; a stronger request always passes. What passes
// goes to AndroidVibrationManager, a thin layer over the engine's vibrator bridge (a phone's
// vibrator service; on the desktop, a logged request and a gamepad rumble).
// IosTapticManager is the iOS layer; it does nothing here and the game does not call it.
//
//   VibrationManager::Vibrate(VibrationManager::VibrationType::SMALL);   // a plank laid
//   VibrationManager::Enabled = false;   // the player's setting (AppSettings)
//
// All state is static: the components exist so that a scene can carry them, and hold nothing
// per instance. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

class VibrationManager : public engine::Behaviour {
 public:
  enum class VibrationType : int32_t { SMALL = 0, MEDIUM = 1, BIG = 2 };  // by strength

  static inline bool Enabled = true;
  static inline float MinDelay = 0.1f;  // seconds of game time
  static inline int64_t AndroidSmallLen = 25;  // milliseconds
  static inline int32_t AndroidSmallAmplitude = 64;
  static inline int64_t AndroidMediumLen = 100;
  static inline int32_t AndroidMediumAmplitude = 128;
  static inline int64_t AndroidBigLen = 300;
  static inline int32_t AndroidBigAmplitude = -1;  // the device's default strength
  static inline bool LogEnabled = true;
  static inline float lastVibrationFrameTime = -1.0f;  // game clock of the last accepted one
  static inline VibrationType lastVibrationType = VibrationType::SMALL;

  // Logs "Vibration disabled", "Vibration ignored (...)" or "Vibrate <TYPE>" (when LogEnabled).
  static void Vibrate(VibrationType type);
  static const char* TypeName(VibrationType type);
  // Back to the start-up values (a new scene, tests).
  static void ResetState();
};

class AndroidVibrationManager : public engine::Behaviour {
 public:
  static bool IsSupport() { return true; }
  // At the device's default amplitude (SDK 26 and later).
  static void CreateOneShot(int64_t milliseconds);
  // Below SDK 26 the amplitude is dropped.
  static void CreateOneShot(int64_t milliseconds, int32_t amplitude);
  static void CreateWaveform(const std::vector<int64_t>& timings, int32_t repeat);
  static void CreateWaveform(const std::vector<int64_t>& timings,
                             const std::vector<int32_t>& amplitudes, int32_t repeat);
  static void OldVibrate(int64_t milliseconds);
  static bool HasVibrator();
  static bool HasAmplituideControl();
  static void Cancel();
  // The SDK level, -1 when it can't be read; cached on first use.
  static int32_t SdkLevel();
  // Forgets the cached answers (a vibrator installed afterwards, tests).
  static void ClearCache();
};

class IosTapticManager {
 public:
  enum class NotificationFeedback : int32_t { Success = 0, Warning = 1, Error = 2 };
  enum class ImpactFeedback : int32_t { Light = 0, Medium = 1, Heavy = 2 };

  static void Notification(NotificationFeedback /*feedback*/) {}
  static void Impact(ImpactFeedback /*feedback*/) {}
  static void Selection() {}
  static bool IsSupport() { return false; }
};

}  // namespace game
