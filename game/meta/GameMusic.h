#pragma once
// GameMusic: the music of the game, one light loop per group of ambiances, played through
// the AudioManager. A change of theme cross-fades to that theme's loop; the same loop again
// changes nothing.
//
//   music.PlayForAmbiance(ambianceIndex);   // ambiance i plays loop i mod the loop count
//
// The loops play on the sources of `tracks` (looping, on the mixer's music group).

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class AudioManager;

class GameMusic : public engine::Behaviour {
 public:
  engine::Ref<AudioManager> audioManager;
  std::vector<engine::Ref<engine::AudioSource>> tracks;
  float crossFadeDuration = 1.5f;  // seconds of real time
  int32_t startTrack = 0;          // played at start, before any theme is known

  void PlayTrack(int32_t index);
  void PlayForAmbiance(int32_t ambianceIndex);
  // The track index playing now, -1 for none.
  int32_t CurrentTrack() const { return current_; }

  void Start() override;

  static void Reflect(engine::Fields<GameMusic>& f);

 private:
  int32_t current_ = -1;
};

}  // namespace game
