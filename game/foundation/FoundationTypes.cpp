#include "game/foundation/FoundationTypes.h"

namespace game {
void RegisterFoundationTypes() {}
}  // namespace game
