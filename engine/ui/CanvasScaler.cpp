/*
 * Turns a screen size into pixels per canvas unit: a fixed factor, or the width and height ratios
 * to the reference combined in log space.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"

namespace engine {

void CanvasScaler::Reflect(Fields<CanvasScaler>& f) {
  f("uiScaleMode", &CanvasScaler::uiScaleMode);
  f("screenMatchMode", &CanvasScaler::screenMatchMode);
  f("referenceResolution", &CanvasScaler::referenceResolution);
  f("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  f("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ComputeScale(int width, int height) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
  // Keeps zero and negative ratios out of the logarithms below.
  if (width <= 0 || height <= 0 || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) {
    return 1.0f;
  }
  const float lw = std::log2(static_cast<float>(width) / referenceResolution.x);
  const float lh = std::log2(static_cast<float>(height) / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(lw, lh));
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(lw, lh));
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logs gives a geometric mean: ratios 0.5 and 2 with m = 0.5 have logs -1 and 1, so the
  // scale is 1, not 1.25.
  return std::exp2(lw + (lh - lw) * m);
}

}  // namespace engine
