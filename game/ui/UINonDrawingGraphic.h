#pragma once
// UINonDrawingGraphic: an invisible hit area that never costs a redraw: its mesh is empty and
// requests to rebuild its vertices or material are ignored. It keeps the plain rectangle ray
// test of a graphic.

#include "engine/core/FieldsFwd.h"
#include "engine/ui/Graphic.h"

namespace game {

class UINonDrawingGraphic : public engine::Graphic {
 public:
  void SetVerticesDirty() override {}
  void SetMaterialDirty() override {}

  static void Reflect(engine::Fields<UINonDrawingGraphic>& f);

 protected:
  void OnPopulateMesh(engine::UiMesh&, const engine::Rect&, float) override {}
};

}  // namespace game
