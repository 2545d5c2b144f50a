#pragma once
// AmbiantParticleColor: the start colour of its object's particles follows the base
// ambiance's (never the fire variant's) special colour `id`.

#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/meta/AmbianceSpecialBase.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class AmbiantParticleColor : public AmbianceSpecialBase {
 public:
  std::string id;
  engine::Ref<engine::ParticleSystem> part;  // found before the first frame

  void OnStart() override;
  void Apply() override;

  static void Reflect(engine::Fields<AmbiantParticleColor>& f);
};

}  // namespace game
