/*
 * Exposes the fields of a plain graphic and adds none.
 */
#include "game/ui/UINonDrawingGraphic.h"

#include "engine/core/Reflection.h"

namespace game {

void UINonDrawingGraphic::Reflect(engine::Fields<UINonDrawingGraphic>& f) {
  f.Inherit<engine::Graphic>();
}

}  // namespace game
