/*
 * Exposes the list under the name "locales"; its order matters, since the first entry is the
 * default.
 */
#include "game/services/LocalesList.h"

#include "engine/core/Reflection.h"

namespace game {

void LocalesList::Reflect(engine::Fields<LocalesList>& f) { f("locales", &LocalesList::locales); }

}  // namespace game
