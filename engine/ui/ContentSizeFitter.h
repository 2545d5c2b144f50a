#pragma once
// ContentSizeFitter: sizes its own rectangle to its content's minimum or preferred size
// along each axis (a text's height, a list's length), keeping its anchors and pivot.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis) override;

  static void Reflect(Fields<ContentSizeFitter>& f);
};

}  // namespace engine
