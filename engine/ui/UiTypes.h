#pragma once
// Small records shared by the interface components, and RegisterUiTypes(): registers every
// interface component, asset and enum for content and cloning, and the properties animation
// clips may drive (CanvasGroup alpha, Graphic / Image / Text color, Image fillAmount,
// RectTransform anchoredPosition and sizeDelta). Call once at start-up (after
// RegisterRenderTypes, whose textures sprites use).

#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace engine {

// Where content sits in its box: rows upper / middle / lower, columns left / center / right.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// 0 (left or upper), 0.5 or 1 (right or lower) along `axis` (0 horizontal, 1 vertical).
inline float AnchorFraction(TextAnchor a, int axis) {
  const int i = static_cast<int>(a);
  return axis == 0 ? static_cast<float>(i % 3) * 0.5f : static_cast<float>(i / 3) * 0.5f;
}

// Inner margins of a layout group, canvas units.
struct RectOffset {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  static void Reflect(Fields<RectOffset>& f);
};

void RegisterUiTypes();

}  // namespace engine
