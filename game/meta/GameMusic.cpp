/*
 * Turns a group name into a track index and cross-fades to that track's source. PlayGroup and
 * Start both go through PlayTrack, which checks the index.
 */
#include "game/meta/GameMusic.h"

#include "engine/core/Reflection.h"
#include "game/services/AudioManager.h"

namespace game {

void MusicTrack::Reflect(engine::Fields<MusicTrack>& f) {
  f("group", &MusicTrack::group);
  f("source", &MusicTrack::source);
}

void GameMusic::Reflect(engine::Fields<GameMusic>& f) {
  f("audioManager", &GameMusic::audioManager);
  f("tracks", &GameMusic::tracks);
  f("crossFadeDuration", &GameMusic::crossFadeDuration);
  f("defaultTrack", &GameMusic::defaultTrack);
}

void GameMusic::Start() {
  // A track chosen before Start is kept; the default plays only when none is current.
  if (current_ < 0) PlayTrack(defaultTrack);
}

int32_t GameMusic::TrackOf(const std::string& group) const {
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].group == group) return static_cast<int32_t>(i);
  }
  // With duplicate groups the first match wins. The default isn't range-checked here.
  return defaultTrack;
}

void GameMusic::PlayTrack(int32_t index) {
  // With three tracks, -1 and 3 are ignored and the current track stays.
  if (!audioManager || index < 0 || index >= static_cast<int32_t>(tracks.size())) return;
  engine::AudioSource* source = tracks[static_cast<std::size_t>(index)].source.Get();
  if (source == nullptr) return;
  current_ = index;
  audioManager->CrossFadeMusic(*source, crossFadeDuration);
}

void GameMusic::PlayGroup(const std::string& group) { PlayTrack(TrackOf(group)); }

}  // namespace game
