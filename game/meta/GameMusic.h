#pragma once
// GameMusic: the music of the game, one light loop per group of ambiances ("sunny",
// "evening", ...), played through the AudioManager. A change of group cross-fades to that
// group's loop; the same loop again changes nothing; a group with no loop of its own plays
// the default one.
//
//   music.PlayGroup("evening");   // what the ambiance controller's group change asks for
//
// The loops play on the sources of `tracks` (looping, on the mixer's music group).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class AudioManager;

struct MusicTrack {
  std::string group;
  engine::Ref<engine::AudioSource> source;
  static void Reflect(engine::Fields<MusicTrack>& f);
};

class GameMusic : public engine::Behaviour {
 public:
  engine::Ref<AudioManager> audioManager;
  std::vector<MusicTrack> tracks;
  float crossFadeDuration = 1.5f;  // seconds of real time
  int32_t defaultTrack = 0;        // at start, and for a group with no loop

  void PlayTrack(int32_t index);
  void PlayGroup(const std::string& group);
  // The index of the track playing now, -1 for none.
  int32_t CurrentTrack() const { return current_; }
  int32_t TrackOf(const std::string& group) const;

  void Start() override;

  static void Reflect(engine::Fields<GameMusic>& f);

 private:
  int32_t current_ = -1;
};

}  // namespace game
