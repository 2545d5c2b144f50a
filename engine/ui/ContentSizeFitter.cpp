/*
 * Measures the content's minimum or preferred size on one axis and writes it to the rectangle,
 * leaving unconstrained axes alone.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCasts.h"

namespace engine {

void ContentSizeFitter::Reflect(Fields<ContentSizeFitter>& f) {
  f("horizontalFit", &ContentSizeFitter::horizontalFit);
  f("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::SetLayout(int axis) {
  const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  RectTransform* rt = detail::AsRect(&transform());
  if (fit == FitMode::Unconstrained || rt == nullptr) return;
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                             : LayoutUtility::GetPreferredSize(*rt, axis);
  // The cast needs RectTransform::Axis to number its values as `axis` does, 0 for horizontal and 1
  // for vertical.
  rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace engine
