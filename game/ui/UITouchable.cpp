/*
 * Registers the touch area's fields, which are only its base graphic's.
 */
#include "game/ui/UITouchable.h"

#include "engine/core/Reflection.h"

namespace game {

void UITouchable::Reflect(engine::Fields<UITouchable>& f) { f.Inherit<engine::Graphic>(); }

}  // namespace game
