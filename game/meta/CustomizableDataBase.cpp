/*
 * Registers the id and unlocked flag under the names used for reflected data.
 */
#include "game/meta/CustomizableDataBase.h"

#include "engine/core/Reflection.h"

namespace game {

void CustomizableDataBase::Reflect(engine::Fields<CustomizableDataBase>& f) {
  f("id", &CustomizableDataBase::id);
  f("unlocked", &CustomizableDataBase::unlocked);
}

}  // namespace game
