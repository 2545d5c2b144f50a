#pragma once
// Fast type tests for the interface's per-frame walks (drawing, ray tests, layout), which
// look at every component of every element each frame: what a component is, and where its
// interfaces are, is worked out once per component type (one dynamic_cast) and then read
// from a table. Internal to the interface module.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Behaviour;
class ILayoutController;
class ILayoutElement;
class RectTransform;

namespace detail {

enum UiKind : uint32_t {
  kUiBehaviour = 1u << 0,
  kUiGraphic = 1u << 1,
  kUiCanvasGroup = 1u << 2,
  kUiMask = 1u << 3,
  kUiLayoutElement = 1u << 4,           // implements ILayoutElement
  kUiLayoutController = 1u << 5,        // implements ILayoutController
  kUiSelfController = 1u << 6,          // implements ILayoutSelfController
  kUiLayoutElementComponent = 1u << 7,  // is a LayoutElement (may ignore layout)
};

struct UiTypeFacts {
  uint32_t kinds = 0;
  // Byte offsets from the Component to its interface sub-objects (fixed per concrete type).
  std::ptrdiff_t layoutElement = 0;
  std::ptrdiff_t layoutController = 0;
};

const UiTypeFacts& UiFacts(const Component& c);

inline bool Is(const Component& c, uint32_t kind) { return (UiFacts(c).kinds & kind) != 0; }
// Enabled and active when a behaviour; plain components always count.
bool Live(const Component& c);
ILayoutElement* AsLayoutElement(Component& c);
ILayoutController* AsLayoutController(Component& c);

// The transform as a RectTransform, or nullptr.
const RectTransform* AsRect(const Transform* t);
RectTransform* AsRect(Transform* t);

}  // namespace detail
}  // namespace engine
