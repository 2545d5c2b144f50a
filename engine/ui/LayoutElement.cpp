/*
 * Answers how large an object wants to be and runs the layout of a whole RectTransform tree. The
 * size queries read the live layout elements on one object and let the highest priority decide.
 * RebuildLayout lists the active tree with parents first, then measures it backwards and places it
 * forwards. It finishes the horizontal axis before the vertical one, so heights can depend on
 * widths already set.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCasts.h"

namespace engine {

void LayoutElement::Reflect(Fields<LayoutElement>& f) {
  f("ignoreLayout", &LayoutElement::ignoreLayout);
  f("minWidth", &LayoutElement::minWidth);
  f("minHeight", &LayoutElement::minHeight);
  f("preferredWidth", &LayoutElement::preferredWidth);
  f("preferredHeight", &LayoutElement::preferredHeight);
  f("flexibleWidth", &LayoutElement::flexibleWidth);
  f("flexibleHeight", &LayoutElement::flexibleHeight);
  f("layoutPriority", &LayoutElement::priority);
}

namespace {

// The highest priority wins, and among equals the larger value. A negative value means no opinion
// and does not raise `best`: if priority 1 answers -1 and two elements of priority 0 answer 40 and
// 60, the result is 60.
template <class Get>
float LayoutProperty(const RectTransform& rt, Get get, float fallback) {
  float value = fallback;
  int best = INT_MIN;
  for (const auto& c : rt.gameObject().components()) {
    const ILayoutElement* e = detail::AsLayoutElement(*c);
    if (e == nullptr || !detail::Live(*c)) continue;
    const int priority = e->layoutPriority();
    if (priority < best) continue;
    const float v = get(*e);
    if (v < 0.0f) continue;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  }
  return value;
}

// An inactive object leaves out its whole subtree, and so does a child without a RectTransform.
// `controllers` stays true once set, which ends the component scan for the remaining objects.
void Collect(RectTransform& rt, std::vector<RectTransform*>& nodes, bool& controllers) {
  if (!rt.gameObject().activeInHierarchy()) return;
  nodes.push_back(&rt);
  if (!controllers) {
    for (const auto& c : rt.gameObject().components()) {
      if (detail::Is(*c, detail::kUiLayoutController) && detail::Live(*c)) {
        controllers = true;
        break;
      }
    }
  }
  for (Transform* child : rt.children()) {
    if (RectTransform* r = detail::AsRect(child)) Collect(*r, nodes, controllers);
  }
}

}  // namespace

namespace LayoutUtility {

float GetMinSize(const RectTransform& rt, int axis) {
  return LayoutProperty(
      rt, [axis](const ILayoutElement& e) { return e.minSize(axis); }, 0.0f);
}

// Never below the minimum: minimum 80 and preferred 50 give 80.
float GetPreferredSize(const RectTransform& rt, int axis) {
  return std::max(GetMinSize(rt, axis),
                  LayoutProperty(
                      rt, [axis](const ILayoutElement& e) { return e.preferredSize(axis); }, 0.0f));
}

float GetFlexibleSize(const RectTransform& rt, int axis) {
  return LayoutProperty(
      rt, [axis](const ILayoutElement& e) { return e.flexibleSize(axis); }, 0.0f);
}

bool IgnoresLayout(const RectTransform& rt) {
  for (const auto& c : rt.gameObject().components()) {
    if (!detail::Is(*c, detail::kUiLayoutElementComponent)) continue;
    const auto* e = static_cast<const LayoutElement*>(c.get());
    if (e->isActiveAndEnabled() && e->ignoreLayout) return true;
  }
  return false;
}

void RebuildLayout(RectTransform& root) {
  // One list per nesting depth (a layout callback may rebuild another tree), kept for its
  // capacity: a frame's layouts allocate nothing.
  thread_local std::vector<std::unique_ptr<std::vector<RectTransform*>>> lists;
  thread_local std::size_t depth = 0;
  // The lists are held by pointer so that a nested call growing `lists` does not move the vector
  // that an outer call is still walking through `nodes`.
  if (lists.size() <= depth) lists.push_back(std::make_unique<std::vector<RectTransform*>>());
  std::vector<RectTransform*>& nodes = *lists[depth];
  nodes.clear();
  ++depth;
  // Gives the depth back on every way out, an exception from a callback included.
  struct Leave {
    ~Leave() { --depth; }
  } leave;
  bool controllers = false;
  Collect(root, nodes, controllers);
  // With no live controller nobody would place anything by the measured sizes, so both passes are
  // skipped.
  if (controllers) {
    for (int axis = 0; axis < 2; ++axis) {
      // Sizes bottom-up: the reverse of the pre-order visits children before parents.
      for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (const auto& c : (*it)->gameObject().components()) {
          ILayoutElement* e = detail::AsLayoutElement(*c);
          if (e != nullptr && detail::Live(*c)) {
            e->CalculateLayoutInput(axis);
          }
        }
      }
      // Placement top-down; on each object the self-sizing controllers first.
      for (RectTransform* rt : nodes) {
        const auto& comps = rt->gameObject().components();
        for (int pass = 0; pass < 2; ++pass) {
          for (const auto& c : comps) {
            ILayoutController* ctl = detail::AsLayoutController(*c);
            if (ctl == nullptr || !detail::Live(*c)) continue;
            const bool self = detail::Is(*c, detail::kUiSelfController);
            // Pass 0 takes the self-sizing controllers and pass 1 the others, so a group arranges
            // its children inside the size its own object has just been given.
            if (self == (pass == 0)) ctl->SetLayout(axis);
          }
        }
      }
    }
  }
  root.UpdateHierarchy();
}

}  // namespace LayoutUtility
}  // namespace engine
