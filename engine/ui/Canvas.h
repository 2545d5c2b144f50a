#pragma once
// Canvas: the root of an interface drawn over the screen (screen-space overlay). Its
// RectTransform covers the window: canvas units are pixels divided by the scale factor,
// which a CanvasScaler beside it sets from the reference resolution (1080 x 1920), so a
// layout made for 1080 x 1920 fills a 540 x 960 window the same way. Canvases draw in
// increasing sortingOrder (equal orders in the order they were enabled), each over the 3D
// frame and under the developer overlay.
//
//   auto& root = scene.CreateGameObject("UI");
//   root.AddComponent<engine::RectTransform>();
//   root.AddComponent<engine::Canvas>().sortingOrder = 10;
//   root.AddComponent<engine::CanvasScaler>();           // 1080 x 1920, match width
//
// A Canvas below another one is only a grouping: the root canvas draws it.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace engine {

class RectTransform;
class Transform;

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;
  // Without a CanvasScaler: the fixed number of pixels per canvas unit.
  float scaleFactor = 1.0f;

  // The pixels per canvas unit in use (the scaler's result, or scaleFactor).
  float pixelScale() const { return appliedScale_; }
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  // Fits the root rectangle to a screen of width x height pixels (the interface does it
  // every frame with the window's size). Returns true when anything changed.
  bool FitToScreen(int width, int height);

  // The root canvas that draws `t` (the top-most canvas above it, itself included).
  static Canvas* RootCanvasOf(const Transform& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Canvas>& f);

 private:
  float appliedScale_ = 1.0f;
};

}  // namespace engine
