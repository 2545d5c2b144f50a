#pragma once
// UIHoldButton: raises onHold once a press has lasted longer than holdDuration (game time);
// once per press, and nothing when released earlier.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/EventData.h"

namespace game {

class UIHoldButton : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
 public:
  float holdDuration = 1.0f;
  engine::Event<> onHold;
  float holdTime = -1.0f;  // game time of the press; -1 when not pressed

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Update() override;

  static void Reflect(engine::Fields<UIHoldButton>& f);
};

}  // namespace game
