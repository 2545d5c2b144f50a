/*
 * Registers showMaskGraphic, the one option of Mask, for reflection.
 */
#include "engine/ui/Mask.h"

#include "engine/core/Reflection.h"

namespace engine {

void Mask::Reflect(Fields<Mask>& f) { f("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace engine
