#pragma once
// What the player's sound setting switches in the audio service: the effects group and the
// music group of the mixer. The scene's audio manager implements it; AppSettings holds it and
// may hold none (then the setting is only kept).

#include "engine/core/Behaviour.h"

namespace game {

class IAudioManager : public engine::Behaviour {
 public:
  virtual void SetSFXEnabled(bool enabled) = 0;
  virtual void SetMusicEnabled(bool enabled) = 0;
};

}  // namespace game
