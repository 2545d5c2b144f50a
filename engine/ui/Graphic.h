#pragma once
// Graphic: the base of everything the interface draws (Image, Text) and of invisible hit
// areas. A graphic fills a mesh in its RectTransform's local space; the interface rebuilds
// that mesh when the graphic says it is dirty, when its rectangle changes size, or when the
// canvas's scale changes, and draws it under its canvas in hierarchy order (later siblings
// on top), multiplied by `color`, the transition tint and the canvas groups above it.
//
// Touches: an enabled graphic with `raycastTarget` whose rectangle holds the point is a hit
// (see EventSystem::RaycastAll), unless a canvas group above blocks it or a mask clips it;
// Raycast() lets a subclass refuse points inside its rectangle.
//
//   class HitArea : public engine::Graphic {            // invisible, takes touches
//    protected:
//     void OnPopulateMesh(engine::UiMesh&, const engine::Rect&, float) override {}
//   };

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color = Color::white;
  bool raycastTarget = true;

  // The object's RectTransform, or nullptr when it has none.
  RectTransform* rectTransform() const;
  // The root canvas above (the one that draws it), or nullptr.
  Canvas* canvas() const;

  // The transition tint that Selectables fade, kept apart from `color`, which it
  // multiplies. The fades run on unscaled time when ignoreTimeScale is set.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  Color tintColor() const;
  // `color` x tint: what the mesh is multiplied by (before canvas groups).
  Color drawColor() const;

  // Requests a mesh rebuild before the next draw. Overridable so a graphic can refuse.
  virtual void SetVerticesDirty() { verticesDirty_ = true; }
  virtual void SetMaterialDirty() {}
  void SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
  }

  // Further test of a point (screen pixels) already inside the rectangle. Default: true.
  virtual bool Raycast(const Vector2& screenPoint) const;
  // Text snaps its glyph quads to whole pixels when drawn unrotated and unscaled.
  virtual bool snapToPixels() const { return false; }

  // The mesh for drawing at `pixelScale` screen pixels per canvas unit (built if needed).
  const UiMesh& UpdateMesh(float pixelScale);
  const UiMesh& mesh() const { return mesh_; }
  // How many times the mesh was built (tests and the overlay's counters).
  uint64_t rebuildCount() const { return rebuilds_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Graphic>& f);

 protected:
  Graphic() = default;
  // Fills `mesh` (empty on entry) for `rect`, the RectTransform's local rectangle.
  virtual void OnPopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale);
  // For subclasses whose inputs are plain fields: true when they differ from the last build.
  virtual bool GeometryChanged() { return false; }

 private:
  UiMesh mesh_;
  bool verticesDirty_ = true;
  Rect builtRect_;
  float builtScale_ = 0.0f;
  uint64_t rebuilds_ = 0;

  // Tint fade: from -> to between start and start + duration on the chosen clock.
  Color tintFrom_ = Color::white;
  Color tintTo_ = Color::white;
  double tintStart_ = 0.0;
  float tintDuration_ = 0.0f;
  bool tintUnscaled_ = true;
};

}  // namespace engine
