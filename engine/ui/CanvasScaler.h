#pragma once
// CanvasScaler: sets its Canvas's scale from the screen size so a layout authored at the
// reference resolution keeps its proportions. With MatchWidthOrHeight, matchWidthOrHeight
// blends (in log space, so halving and doubling weigh alike) between following the width (0)
// and the height (1). Expand takes the smaller of the two scales, so the whole reference
// rectangle fits on any screen shape (a portrait layout in a landscape fullscreen window keeps
// its sizes and gains room at the sides); Shrink takes the larger, so the screen is covered.

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace engine {

template <class T>
class Fields;

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize

  // Pixels per canvas unit for a screen of width x height pixels.
  float ComputeScale(int width, int height) const;

  static void Reflect(Fields<CanvasScaler>& f);
};

}  // namespace engine
