/*
 * Sizes and places the children of layout groups in two stages per axis. CalculateLayoutInput
 * collects the eligible children (on axis 0) and has CalculateAlongAxis turn their sizes into the
 * group's minimum, preferred and flexible totals. SetLayout then divides the rectangle the group
 * was given among the same children, so the input stage has to run first. Rows and columns share
 * one implementation, which asks isVertical() whether an axis runs along or across the group and
 * reads the stored totals back while placing. The grid takes no sizes from its children and works
 * from cellSize, spacing and the child count.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/math/Mathf.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCasts.h"

namespace engine {

void RectOffset::Reflect(Fields<RectOffset>& f) {
  f("left", &RectOffset::left);
  f("right", &RectOffset::right);
  f("top", &RectOffset::top);
  f("bottom", &RectOffset::bottom);
}

void LayoutGroup::Reflect(Fields<LayoutGroup>& f) {
  f("padding", &LayoutGroup::padding);
  f("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::Reflect(Fields<HorizontalOrVerticalLayoutGroup>& f) {
  f.Inherit<LayoutGroup>();
  using G = HorizontalOrVerticalLayoutGroup;
  f("spacing", &G::spacing);
  f("childForceExpandWidth", &G::childForceExpandWidth);
  f("childForceExpandHeight", &G::childForceExpandHeight);
  f("childControlWidth", &G::childControlWidth);
  f("childControlHeight", &G::childControlHeight);
  f("reverseArrangement", &G::reverseArrangement);
}

// Has no fields of its own; Inherit passes on those of the shared base, which in turn inherits
// padding and alignment.
void HorizontalLayoutGroup::Reflect(Fields<HorizontalLayoutGroup>& f) {
  f.Inherit<HorizontalOrVerticalLayoutGroup>();
}

void VerticalLayoutGroup::Reflect(Fields<VerticalLayoutGroup>& f) {
  f.Inherit<HorizontalOrVerticalLayoutGroup>();
}

void GridLayoutGroup::Reflect(Fields<GridLayoutGroup>& f) {
  f.Inherit<LayoutGroup>();
  f("cellSize", &GridLayoutGroup::cellSize);
  f("spacing", &GridLayoutGroup::spacing);
  f("startCorner", &GridLayoutGroup::startCorner);
  f("startAxis", &GridLayoutGroup::startAxis);
  f("constraint", &GridLayoutGroup::constraint);
  f("constraintCount", &GridLayoutGroup::constraintCount);
}

// ---- LayoutGroup ----

RectTransform* LayoutGroup::rectTransform() const { return detail::AsRect(&transform()); }

// The child list is rebuilt on axis 0 only and reused by the vertical pass and by SetLayout on
// both axes, so the horizontal input must come first. A child activated later is picked up at the
// next horizontal pass.
void LayoutGroup::CalculateLayoutInput(int axis) {
  if (axis == 0) {
    rectChildren_.clear();
    for (Transform* child : transform().children()) {
      RectTransform* rt = detail::AsRect(child);
      if (rt == nullptr || !rt->gameObject().activeInHierarchy()) continue;
      if (LayoutUtility::IgnoresLayout(*rt)) continue;
      rectChildren_.push_back(rt);
    }
  }
  CalculateAlongAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

// Adds the padding itself, so callers pass the content size without it. With a rectangle of 200,
// padding of 10 left and 20 right, content of 100 and an alignment fraction of 0.5, the surplus is
// 70 and the start is 10 + 35 = 45. Content that is too large makes the surplus negative and pulls
// the start back by the same fraction.
float LayoutGroup::GetStartOffset(int axis, float requiredSpace) const {
  const RectTransform* rt = rectTransform();
  const float available = rt != nullptr ? rt->rect().size()[axis] : 0.0f;
  const float required = requiredSpace + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AnchorFraction(childAlignment, axis);
}

// `pos` runs from the group's left or top edge to the child's near edge, so a larger value on axis
// 1 lies further down. The child's anchors on this axis move to that edge, which makes `size` its
// plain size; the other axis is untouched.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(
      axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

// ---- horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool control,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // A child whose size is not controlled counts with the size it has now, as both minimum and
  // preferred, so it can't be squeezed.
  if (!control) {
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Force-expand gives each child a share of at least 1. An uncontrolled child then gets a larger
  // cell, while its own size stays the same.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis) {
  const float padding2 = axis == 0 ? padding.horizontal() : padding.vertical();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = padding2, totalPreferred = padding2, totalFlexible = 0.0f;
  // Across the group's direction the largest child counts; along it they add up.
  const bool across = isVertical() != (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float min = 0, preferred = 0, flexible = 0;
    GetChildSizes(*child, axis, control, expand, min, preferred, flexible);
    if (across) {
      totalMin = std::max(min + padding2, totalMin);
      totalPreferred = std::max(preferred + padding2, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      // Each child brings one spacing along, and the surplus one comes off after the loop. Padding
      // of 20 in all, three children of 50 and spacing of 5 give 20 + 165 - 5 = 180.
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // An empty group added no spacing, so there is none to take back and its size is just the
  // padding.
  if (!across && !rectChildren_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // SetLayout interpolates between the two totals and needs the preferred one to be no smaller
  // than the minimum.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const float size = rt->rect().size()[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float align = AnchorFraction(childAlignment, axis);
  const bool across = isVertical() != (axis == 1);
  const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
  // Reversing a copy leaves rectChildren_ in hierarchy order for the next call. Across the group
  // the order makes no difference, as each child is placed on its own.
  std::vector<RectTransform*> order = rectChildren_;
  if (reverseArrangement) std::reverse(order.begin(), order.end());

  if (across) {
    for (RectTransform* child : order) {
      float min = 0, preferred = 0, flexible = 0;
      GetChildSizes(*child, axis, control, expand, min, preferred, flexible);
      // With a size of 200, an inner size of 180, a minimum of 50 and a preferred size of 100, a
      // child without flexible size gets 100 and one with flexible size gets the full 180.
      const float required = std::clamp(inner, min, flexible > 0.0f ? size : preferred);
      const float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        // The child keeps its size and is aligned inside its cell: a child of 40 in a cell of 100
        // at fraction 0.5 moves in by 30.
        const float offsetInCell = (required - child->sizeDelta()[axis]) * align;
        SetChildAlongAxis(*child, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0.0f;
  // The stored total already includes the padding, so it is compared with the full size, not with
  // `inner`.
  const float surplus = size - totalPreferred_[axis];
  if (surplus > 0.0f) {
    if (totalFlexible_[axis] == 0.0f) {
      // Nothing wants the spare room, so the whole run of children is aligned. The padding is
      // taken off here because GetStartOffset adds it again.
      pos = GetStartOffset(
          axis, totalPreferred_[axis] - (axis == 0 ? padding.horizontal() : padding.vertical()));
    } else if (totalFlexible_[axis] > 0.0f) {
      // Spare units per unit of flexible size: 120 spare over shares of 1 and 2 gives 40 each, so
      // the children grow by 40 and 80.
      flexibleMultiplier = surplus / totalFlexible_[axis];
    }
  }
  float minMaxLerp = 0.0f;
  // Equal totals would divide by zero. Otherwise, a size of 150 between totals of 100 and 200
  // gives 0.5, and a child with minimum 20 and preferred 60 gets 40. Below the minimum total the
  // factor stays 0, so children keep their minimum and run past the end.
  if (totalMin_[axis] != totalPreferred_[axis]) {
    minMaxLerp =
        Mathf::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
  }
  for (RectTransform* child : order) {
    float min = 0, preferred = 0, flexible = 0;
    GetChildSizes(*child, axis, control, expand, min, preferred, flexible);
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
    childSize += flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - child->sizeDelta()[axis]) * align;
      SetChildAlongAxis(*child, axis, pos + offsetInCell);
    }
    // Advances by the cell, not by the child's own size, which may differ when the group doesn't
    // control it.
    pos += childSize + spacing;
  }
}

// ---- grid ----

namespace {
// Rounds up in whole numbers: 7 children at 3 per line need (7 + 2) / 3 = 3 lines.
int CeilCount(int count, int per) { return per > 0 ? (count + per - 1) / per : count; }
}  // namespace

void GridLayoutGroup::CalculateAlongAxis(int axis) {
  const int count = static_cast<int>(rectChildren_.size());
  const int fixed = std::max(1, constraintCount);
  if (axis == 0) {
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = fixed;
    } else if (constraint == Constraint::FixedRowCount) {
      minColumns = preferredColumns = std::max(1, CeilCount(count, fixed));
    } else {
      // Without a constraint the grid prefers a roughly square shape, e.g. 4 columns for 10
      // children, but accepts a single column as its minimum.
      preferredColumns =
          std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    }
    // n cells have n - 1 gaps, hence the one spacing taken off: 3 columns of 100 with spacing 10
    // need 330 - 10 = 320 plus padding.
    SetLayoutInputForAxis(
        padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
        padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1.0f, 0);
    return;
  }
  int minRows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = std::max(1, CeilCount(count, fixed));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = fixed;
  } else {
    const RectTransform* rt = rectTransform();
    const float width = rt != nullptr ? rt->rect().width : 0.0f;
    // The row count depends on the width the group has now, so the horizontal layout must be done
    // by this point. Adding one spacing makes up for the last column having no gap after it, and
    // 0.001 keeps an exact fit from rounding down: at width 320, cells of 100 and spacing 10 give
    // 330.001 / 110, so 3 columns. The lower bound on the divisor prevents division by zero.
    const int perRow = std::max(
        1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                       std::max(cellSize.x + spacing.x, 1e-4f))));
    minRows = std::max(1, CeilCount(count, perRow));
  }
  const float space = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const int count = static_cast<int>(rectChildren_.size());
  if (axis == 0) {
    // Sizes only; the places need both axes and come with the vertical pass.
    for (RectTransform* child : rectChildren_) {
      // Equal anchors make sizeDelta the cell's plain size; a stretched child would add the
      // parent's span to it.
      child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  const Vector2 size = rt->rect().size();
  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = std::max(1, constraintCount);
    if (count > cellsX) cellsY = CeilCount(count, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = std::max(1, constraintCount);
    if (count > cellsY) cellsX = CeilCount(count, cellsY);
  } else {
    // A step of zero or less can't be divided by, so all children count as fitting on one line.
    cellsX = cellSize.x + spacing.x <= 0.0f
                 ? count
                 : std::max(1, static_cast<int>(
                                   std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) /
                                              (cellSize.x + spacing.x))));
    cellsY = cellSize.y + spacing.y <= 0.0f
                 ? count
                 : std::max(1, static_cast<int>(
                                   std::floor((size.y - padding.vertical() + spacing.y + 0.001f) /
                                              (cellSize.y + spacing.y))));
  }
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  // Limits the block to the cells in use, so that alignment doesn't count empty ones. Five
  // children filling rows first in a space of 3 by 4 cells occupy 3 by 2.
  int perMain = 1, actualX = 1, actualY = 1;
  if (startAxis == Axis::Horizontal) {
    perMain = std::max(1, cellsX);
    actualX = std::clamp(cellsX, 1, std::max(1, count));
    actualY = std::clamp(cellsY, 1, std::max(1, CeilCount(count, perMain)));
  } else {
    perMain = std::max(1, cellsY);
    actualY = std::clamp(cellsY, 1, std::max(1, count));
    actualX = std::clamp(cellsX, 1, std::max(1, CeilCount(count, perMain)));
  }
  const Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                         actualY * cellSize.y + (actualY - 1) * spacing.y);
  const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int px = 0, py = 0;
    // With 3 cells per line, child 5 lands in column 2, row 1 when rows fill first, and in column
    // 1, row 2 when columns do.
    if (startAxis == Axis::Horizontal) {
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Positions are measured from the top-left, so starting at the right or bottom mirrors the
    // index: in 3 columns, 0 becomes 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    RectTransform& child = *rectChildren_[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

}  // namespace engine
