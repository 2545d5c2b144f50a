#pragma once
// GridLayoutGroup: children in cells of one size, filled row by row (or column by column)
// from a start corner, as many per row as fit, or a fixed number of columns or rows.

#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f, 0.0f};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout(int axis) override;

  static void Reflect(Fields<GridLayoutGroup>& f);

 protected:
  void CalculateAlongAxis(int axis) override;
};

}  // namespace engine
