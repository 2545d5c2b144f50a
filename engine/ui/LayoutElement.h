#pragma once
// Layout sizes. Elements report a minimum, a preferred and a flexible size per axis
// (ILayoutElement: Text, Image, layout groups, LayoutElement); controllers (layout groups,
// ContentSizeFitter) set rectangles from them. Every frame the interface asks the elements
// of each canvas bottom-up, then lets the controllers place top-down, for the horizontal
// axis first and then the vertical one (so wrapped texts know their width before their
// height is asked).
//
// Where several elements sit on one object, the highest layoutPriority with a value >= 0
// wins, the largest value among equals. LayoutElement (priority 1) overrides the others;
// its -1 means "not set".
//
//   auto& e = go.AddComponent<engine::LayoutElement>();
//   e.preferredHeight = 160;                 // this row is 160 units tall in its group
//   e.flexibleWidth = 1;                     // and takes a share of the spare width

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace engine {

class RectTransform;

// Sizes along axis 0 (horizontal) or 1 (vertical), canvas units; < 0 means "not set".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called bottom-up before the sizes along that axis are read.
  virtual void CalculateLayoutInput(int /*axis*/) {}
  virtual float minSize(int /*axis*/) const { return 0.0f; }
  virtual float preferredSize(int /*axis*/) const { return 0.0f; }
  virtual float flexibleSize(int /*axis*/) const { return -1.0f; }
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  // Called top-down: set rectangles along `axis`.
  virtual void SetLayout(int axis) = 0;
};

// A controller that sizes its own rectangle (run before the ones that place children).
class ILayoutSelfController : public ILayoutController {};

class LayoutElement : public Behaviour, public ILayoutElement {
 public:
  bool ignoreLayout = false;  // layout groups leave this element where it is
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
  int priority = 1;

  float minSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
  float preferredSize(int axis) const override {
    return axis == 0 ? preferredWidth : preferredHeight;
  }
  float flexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
  int layoutPriority() const override { return priority; }

  static void Reflect(Fields<LayoutElement>& f);
};

namespace LayoutUtility {
// Sizes of `rt` along axis 0 (horizontal) or 1 (vertical) from its enabled layout elements.
float GetMinSize(const RectTransform& rt, int axis);
float GetPreferredSize(const RectTransform& rt, int axis);  // never below the minimum
float GetFlexibleSize(const RectTransform& rt, int axis);
// True when an enabled LayoutElement with ignoreLayout sits on the object.
bool IgnoresLayout(const RectTransform& rt);
// Runs the layout of `root` and everything below it now (the interface does this for every
// canvas each frame).
void RebuildLayout(RectTransform& root);
}  // namespace LayoutUtility

}  // namespace engine
