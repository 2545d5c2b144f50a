/*
 * Gives ambiance followers their first application and a single subscription to the controller's
 * change event.
 */
#include "game/meta/AmbianceSpecialBase.h"

#include "engine/core/Reflection.h"
#include "game/meta/AmbianceController.h"

namespace game {

void AmbianceSpecialBase::Reflect(engine::Fields<AmbianceSpecialBase>& f) {
  f("autoApply", &AmbianceSpecialBase::autoApply);
}

void AmbianceSpecialBase::OnStart() {
  if (autoApply) Apply();
}

void AmbianceSpecialBase::Listen(std::function<void()> handler) {
  engine::Ref<AmbianceController> controller = AmbianceController::Instance();
  // A second call is ignored and its handler dropped, since only one listener id is kept for
  // removal.
  if (!controller || listening_) return;
  engine::Ref<AmbianceSpecialBase> self(this);
  listenerId_ = controller->OnAmbianceChange.AddListener([self, handler = std::move(handler)] {
    // Handlers may capture a bare this, as AmbianceHide's does, so self is tested first.
    if (self) handler();
  });
  listened_ = controller;
  listening_ = true;
}

void AmbianceSpecialBase::OnDestroy() {
  if (listening_ && listened_) listened_->OnAmbianceChange.RemoveListener(listenerId_);
  listening_ = false;
}

}  // namespace game
