/*
 * Binds the layer index itself to reflection, under its field name.
 */
#include "game/runners/SingleLayer.h"

#include "engine/core/Reflection.h"

namespace game {

void SingleLayer::Reflect(engine::Fields<SingleLayer>& f) {
  f("m_LayerIndex", &SingleLayer::m_LayerIndex);
}

}  // namespace game
