#pragma once
// Lazy look-ups that fill a component reference (possibly already set by authoring) and say
// whether one was found.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

struct ComponentsUtils {
  // The T on parent's object, or nullptr.
  template <class T>
  static T* GetRequiredComponent(const engine::Component& parent) {
    return parent.gameObject().GetComponent<T>();
  }

  // Keeps a live reference; otherwise looks T up on parent's object and stores the result.
  template <class T>
  static bool GetRequiredComponent(const engine::Component& parent,
                                   engine::Ref<T>& componentToFind) {
    if (componentToFind) return true;
    componentToFind = parent.gameObject().GetComponent<T>();
    return componentToFind.IsSet();
  }

  // Keeps a reference that is set (no liveness test); otherwise searches parent's object and
  // its descendants.
  template <class T>
  static bool GetRequiredComponentInChildren(const engine::Component& parent,
                                             engine::Ref<T>& componentToFind) {
    if (componentToFind.IsSet()) return true;
    componentToFind = parent.gameObject().GetComponentInChildren<T>();
    return componentToFind.IsSet();
  }

  // As above, searching parent's object and then its ancestors.
  template <class T>
  static bool GetRequiredComponentInParent(const engine::Component& parent,
                                           engine::Ref<T>& componentToFind) {
    if (componentToFind.IsSet()) return true;
    componentToFind = parent.gameObject().GetComponentInParent<T>();
    return componentToFind.IsSet();
  }
};

}  // namespace game
