#pragma once
// Image: a sprite (or a plain colour when it has none) drawn in the element's rectangle.
//  - Simple: the sprite stretched over the rectangle (or fitted, with preserveAspect).
//  - Sliced: nine-slice with the sprite's borders, for rounded panels and buttons.
//  - Filled: a share `fillAmount` (0..1) of the sprite, for gauges: horizontal (origin 0
//    left, 1 right), vertical (0 bottom, 1 top) or radial 360 (origin 0 bottom, 1 right,
//    2 top, 3 left; clockwise or not).
//
//   auto& gauge = go.AddComponent<engine::Image>();
//   gauge.sprite = assets.Find<engine::Sprite>("UI/Ring");
//   gauge.type = engine::Image::Type::Filled;
//   gauge.fillMethod = engine::Image::FillMethod::Radial360;
//   gauge.fillOrigin = 2;                                 // from the top
//   gauge.fillAmount = 0.75f;

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Ref<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;  // Sliced: draw the middle
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  int fillOrigin = 0;
  // Scales the sprite's texels per canvas unit (borders of Sliced, the native size).
  float pixelsPerUnitMultiplier = 1.0f;
  // Touches count only where the sprite's alpha reaches this (0: the whole rectangle).
  float alphaHitTestMinimumThreshold = 0.0f;

  // Sizes the rectangle to the sprite's size in canvas units.
  void SetNativeSize();

  bool Raycast(const Vector2& screenPoint) const override;
  // The sprite's size in canvas units (0 without a sprite).
  float preferredSize(int axis) const override;

  static void Reflect(Fields<Image>& f);

 protected:
  void OnPopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;
  bool GeometryChanged() override;

 private:
  Rect DrawRect(const Rect& rect) const;
  void Sliced(UiMesh& mesh, const Rect& rect) const;
  void Filled(UiMesh& mesh, const Rect& rect) const;

  struct Key {
    const Sprite* sprite = nullptr;
    Rect spriteRect;
    Vector4 border{0.0f};
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 0.0f, multiplier = 0.0f;
    int fillOrigin = 0;
    bool preserveAspect = false, fillCenter = false, fillClockwise = false;
    bool operator==(const Key& o) const;
  };
  Key built_;
};

}  // namespace engine
