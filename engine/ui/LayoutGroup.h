#pragma once
// LayoutGroup: the base of the components that place their children (horizontal, vertical,
// grid). Children that are inactive or carry a LayoutElement with ignoreLayout are left
// alone. A group placing a child pins it to its own top-left corner (anchors (0, 1)) and
// sets its size and anchored position along each axis it controls. As a layout element the
// group reports the sizes its children need (plus padding), so groups nest and a
// ContentSizeFitter can size a group to its content.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInput(int axis) override;
  float minSize(int axis) const override { return totalMin_[axis]; }
  float preferredSize(int axis) const override { return totalPreferred_[axis]; }
  float flexibleSize(int axis) const override { return totalFlexible_[axis]; }

  // The children this group places, as of the last layout input.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

  static void Reflect(Fields<LayoutGroup>& f);

 protected:
  LayoutGroup() = default;
  // Sizes along `axis` from the children (rectChildren() is fresh).
  virtual void CalculateAlongAxis(int axis) = 0;

  RectTransform* rectTransform() const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  // Where content of `requiredSpace` (without padding) starts along `axis`, from the
  // alignment.
  float GetStartOffset(int axis, float requiredSpace) const;
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

  float totalMin_[2] = {0.0f, 0.0f};
  float totalPreferred_[2] = {0.0f, 0.0f};
  float totalFlexible_[2] = {0.0f, 0.0f};
  std::vector<RectTransform*> rectChildren_;
};

// Rows (horizontal) or columns (vertical) of children, with spacing and optional control
// of the children's sizes: with childControlWidth / Height the group sizes its children
// from their layout sizes; with childForceExpand they share the spare room.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool reverseArrangement = false;

  void SetLayout(int axis) override;

  static void Reflect(Fields<HorizontalOrVerticalLayoutGroup>& f);

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  virtual bool isVertical() const = 0;
  void CalculateAlongAxis(int axis) override;

 private:
  void GetChildSizes(RectTransform& child, int axis, bool control, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static void Reflect(Fields<HorizontalLayoutGroup>& f);

 protected:
  bool isVertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static void Reflect(Fields<VerticalLayoutGroup>& f);

 protected:
  bool isVertical() const override { return true; }
};

}  // namespace engine
