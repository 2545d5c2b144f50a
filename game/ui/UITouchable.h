#pragma once
// UITouchable: an invisible touch area. It draws nothing (an empty mesh) and accepts every
// point of its rectangle that a ray test brings to it.
//
//   ui.Node(parent, "TapZone", Place::Fill()).gameObject().AddComponent<game::UITouchable>();

#include "engine/core/FieldsFwd.h"
#include "engine/ui/Graphic.h"

namespace game {

class UITouchable : public engine::Graphic {
 public:
  bool Raycast(const engine::Vector2&) const override { return true; }

  static void Reflect(engine::Fields<UITouchable>& f);

 protected:
  void OnPopulateMesh(engine::UiMesh&, const engine::Rect&, float) override {}
};

}  // namespace game
