/*
 * Answers what a component is by filling one UiTypeFacts record per concrete type on first sight
 * and reading it afterwards. Live and the layout casts test the record's kind bits, then use a
 * static cast or a byte offset in place of dynamic_cast. AsRect does without the record and
 * compares type addresses first. All of it relies on type() giving the same address for every
 * component of one concrete type.
 */
#include "engine/ui/UiCasts.h"

#include <cstdint>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine::detail {

namespace {
// Zero also stands for a null sub-object, and a real one may lie at offset 0, so callers check the
// kind bit before using the offset.
std::ptrdiff_t Offset(const void* base, const void* sub) {
  return sub == nullptr ? 0 : static_cast<const char*>(sub) - static_cast<const char*>(base);
}
}  // namespace

const UiTypeFacts& UiFacts(const Component& c) {
  // Main thread only, like every walk that asks. A small direct-mapped cache in front of the
  // map: a screen has few component types, asked about thousands of times a frame.
  static std::unordered_map<const TypeInfo*, UiTypeFacts> facts;
  struct Slot {
    const TypeInfo* type = nullptr;
    const UiTypeFacts* facts = nullptr;
  };
  static Slot cache[64];
  const TypeInfo* type = &c.type();
  // Drops the low four address bits and keeps the next six: 0x1230 becomes 0x123, and & 63 leaves
  // slot 35. Two types that share a slot just replace each other there; the map keeps both
  // records.
  Slot& slot = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
  // An empty slot holds a null type, which matches no component, so facts is read only once it is
  // filled.
  if (slot.type == type) return *slot.facts;
  auto it = facts.find(type);
  if (it != facts.end()) {
    slot = {type, &it->second};  // map nodes never move
    return it->second;
  }
  // Only for the casts below, which name non-const targets; the component is not changed.
  auto& mut = const_cast<Component&>(c);
  UiTypeFacts f;
  if (dynamic_cast<Behaviour*>(&mut) != nullptr) f.kinds |= kUiBehaviour;
  if (dynamic_cast<Graphic*>(&mut) != nullptr) f.kinds |= kUiGraphic;
  if (dynamic_cast<CanvasGroup*>(&mut) != nullptr) f.kinds |= kUiCanvasGroup;
  if (dynamic_cast<Mask*>(&mut) != nullptr) f.kinds |= kUiMask;
  if (dynamic_cast<LayoutElement*>(&mut) != nullptr) f.kinds |= kUiLayoutElementComponent;
  if (auto* e = dynamic_cast<ILayoutElement*>(&mut)) {
    f.kinds |= kUiLayoutElement;
    f.layoutElement = Offset(&mut, e);
  }
  if (auto* l = dynamic_cast<ILayoutController*>(&mut)) {
    f.kinds |= kUiLayoutController;
    f.layoutController = Offset(&mut, l);
    if (dynamic_cast<ILayoutSelfController*>(&mut) != nullptr) f.kinds |= kUiSelfController;
  }
  const UiTypeFacts& stored = facts.emplace(type, f).first->second;
  slot = {type, &stored};
  return stored;
}

bool Live(const Component& c) {
  return !Is(c, kUiBehaviour) || static_cast<const Behaviour&>(c).isActiveAndEnabled();
}

ILayoutElement* AsLayoutElement(Component& c) {
  const UiTypeFacts& f = UiFacts(c);
  if ((f.kinds & kUiLayoutElement) == 0) return nullptr;
  return reinterpret_cast<ILayoutElement*>(reinterpret_cast<char*>(&c) + f.layoutElement);
}

ILayoutController* AsLayoutController(Component& c) {
  const UiTypeFacts& f = UiFacts(c);
  if ((f.kinds & kUiLayoutController) == 0) return nullptr;
  return reinterpret_cast<ILayoutController*>(reinterpret_cast<char*>(&c) + f.layoutController);
}

const RectTransform* AsRect(const Transform* t) {
  if (t == nullptr) return nullptr;
  static const TypeInfo& rectType = TypeOf<RectTransform>();
  static const TypeInfo& plainType = TypeOf<Transform>();
  const TypeInfo* type = &t->type();
  if (type == &rectType) return static_cast<const RectTransform*>(t);
  if (type == &plainType) return nullptr;
  // Reached only by classes other than the two exact types settled by address above.
  return dynamic_cast<const RectTransform*>(t);
}

RectTransform* AsRect(Transform* t) {
  return const_cast<RectTransform*>(AsRect(static_cast<const Transform*>(t)));
}

}  // namespace engine::detail
