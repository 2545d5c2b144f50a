#pragma once
// AmbianceSpecialColorArray: puts several shared special materials into the slots of its
// object's renderer (never the mirrored variants). A missing special material leaves the
// renderer as it was; a slot past the renderer's last one is reported and skipped.
// In a scene without an ambiance controller it leaves the renderer as built.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "game/meta/AmbianceSpecialBase.h"

namespace game {

struct MaterialOverride {
  int32_t rendererIdx = 0;
  std::string specialMatId;

  static void Reflect(engine::Fields<MaterialOverride>& f);
};

class AmbianceSpecialColorArray : public AmbianceSpecialBase {
 public:
  std::vector<MaterialOverride> ids;

  void Apply() override;

  static void Reflect(engine::Fields<AmbianceSpecialColorArray>& f);
};

}  // namespace game
