#include "game/meta/GameMusic.h"

#include "engine/core/Reflection.h"
#include "game/services/AudioManager.h"

namespace game {

void GameMusic::Reflect(engine::Fields<GameMusic>& f) {
  f("audioManager", &GameMusic::audioManager);
  f("tracks", &GameMusic::tracks);
  f("crossFadeDuration", &GameMusic::crossFadeDuration);
  f("startTrack", &GameMusic::startTrack);
}

void GameMusic::Start() {
  if (current_ < 0) PlayTrack(startTrack);
}

void GameMusic::PlayTrack(int32_t index) {
  if (!audioManager || index < 0 || index >= static_cast<int32_t>(tracks.size())) return;
  engine::AudioSource* source = tracks[static_cast<std::size_t>(index)].Get();
  if (source == nullptr) return;
  current_ = index;
  audioManager->CrossFadeMusic(*source, crossFadeDuration);
}

void GameMusic::PlayForAmbiance(int32_t ambianceIndex) {
  if (tracks.empty() || ambianceIndex < 0) return;
  PlayTrack(ambianceIndex % static_cast<int32_t>(tracks.size()));
}

}  // namespace game
