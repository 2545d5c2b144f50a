#pragma once
// AudioListener: the ears of the scene, usually on the main camera. 3D sounds are heard
// from its position and orientation. With no enabled listener the scene is silent (that is
// how the game's master switch turns all sound off).
//
// `volume` and `pause` are global, not per listener: volume scales everything heard; pause holds
// every sound where it is until unpaused.

#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  static float volume() { return volume_; }
  static void SetVolume(float volume) { volume_ = volume < 0.0f ? 0.0f : volume; }
  static bool pause() { return pause_; }
  static void SetPause(bool paused) { pause_ = paused; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline float volume_ = 1.0f;
  static inline bool pause_ = false;
};

}  // namespace engine
