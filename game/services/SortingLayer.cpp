/*
 * Copies the authored layer name and order onto the mesh renderer of the same object.
 */
#include "game/services/SortingLayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

namespace game {

void SortingLayer::Reflect(engine::Fields<SortingLayer>& f) {
  f("SortingLayerName", &SortingLayer::SortingLayerName);
  f("SortingOrder", &SortingLayer::SortingOrder);
}

void SortingLayer::Apply() {
  // Without a mesh renderer this does nothing, and a renderer added later needs another Apply.
  if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) {
    r->sortingLayerName = SortingLayerName;
    r->sortingOrder = SortingOrder;
  }
}

}  // namespace game
