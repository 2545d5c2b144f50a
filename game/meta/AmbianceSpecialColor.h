#pragma once
// AmbianceSpecialColor: puts the shared special material `id` into slot matIdx of its
// object's renderer; with allowFlip, the mirrored variant on a level reversed along its
// length. The shared material is recoloured in place on a change, so nothing more runs then.
// In a scene without an ambiance controller it leaves the renderer as built.

#include <cstdint>
#include <string>

#include "engine/core/FieldsFwd.h"
#include "game/meta/AmbianceSpecialBase.h"

namespace game {

class AmbianceSpecialColor : public AmbianceSpecialBase {
 public:
  std::string id;
  int32_t matIdx = 0;
  bool allowFlip = false;

  void Apply() override;

  static void Reflect(engine::Fields<AmbianceSpecialColor>& f);
};

}  // namespace game
