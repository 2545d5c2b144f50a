#pragma once
// Button: a Selectable that raises onClick when tapped (press and release on it without a
// drag) or submitted (Return / the gamepad's A while selected), if interactable.
//
//   auto& play = go.AddComponent<engine::Button>();
//   play.onClick.AddListener([&] { app.Go(); });

#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<> onClick;

  // What a tap does: onClick when active and interactable.
  void Press();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  static void Reflect(Fields<Button>& f);
};

}  // namespace engine
