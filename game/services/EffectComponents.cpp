// The small effect components: FXCamAnimator, FacingCamera, SortingLayer, PlaceBetween.
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/services/FXCamAnimator.h"
#include "game/services/FacingCamera.h"
#include "game/services/PlaceBetween.h"
#include "game/services/SortingLayer.h"

namespace game {

void FXCamAnimator::Reflect(engine::Fields<FXCamAnimator>& f) {
  f("animator", &FXCamAnimator::animator);
}

void FXCamAnimator::Trigger(std::string_view trigger) {
  if (animator) animator->SetTrigger(trigger);
}

// Copies the camera's rotation instead of aiming at its position, so the object stays parallel to
// the view plane wherever it stands. Without a main camera it keeps its last rotation.
void FacingCamera::LateUpdate() {
  if (engine::Camera* cam = engine::Camera::main()) {
    transform().SetRotation(cam->transform().rotation());
  }
}

void SortingLayer::Reflect(engine::Fields<SortingLayer>& f) {
  f("SortingLayerName", &SortingLayer::SortingLayerName);
  f("SortingOrder", &SortingLayer::SortingOrder);
}

// Pushes both fields to a MeshRenderer on the same object, if it has one; a field changed later
// needs another call to reach the renderer.
void SortingLayer::Apply() {
  if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) {
    r->sortingLayerName = SortingLayerName;
    r->sortingOrder = SortingOrder;
  }
}

void PlaceBetween::Reflect(engine::Fields<PlaceBetween>& f) {
  f("obj1", &PlaceBetween::obj1);
  f("obj2", &PlaceBetween::obj2);
}

// Midpoint of the two positions: x values of 2 and 6 give 4. If either reference is empty the
// object stays put.
void PlaceBetween::Place() {
  if (!obj1 || !obj2) return;
  transform().SetPosition((obj1->position() + obj2->position()) * 0.5f);
}

}  // namespace game
