#pragma once
// RawImage: a texture drawn in the element's rectangle as it is, without a sprite: the
// picture a camera draws into a RenderTexture (a 3D preview in a screen), or any other
// texture. `uvRect` picks the part of the texture shown (x, y, width, height in 0..1 from the
// bottom-left), so one tile of an atlas can be shown too. Without a texture it draws its
// colour.
//
//   auto& view = go.AddComponent<engine::RawImage>();
//   view.texture = previewTarget;                 // an engine::RenderTexture
//   view.uvRect = {0.25f, 0.0f, 0.5f, 1.0f};      // the middle half

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class RawImage : public Graphic {
 public:
  Ref<Texture2D> texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  static void Reflect(Fields<RawImage>& f);

 protected:
  void OnPopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;
  bool GeometryChanged() override;

 private:
  const Texture2D* builtTexture_ = nullptr;
  Rect builtUv_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
