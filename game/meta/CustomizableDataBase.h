#pragma once
// The saved state of customizations (skins): one entry per customization whose state has
// been looked at, and the list of them with the selected one.

#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"

namespace game {

struct CustomizableDataBase {
  std::string id;         // the customization's definition name
  bool unlocked = false;  // bought, drawn or given as the default

  static void Reflect(engine::Fields<CustomizableDataBase>& f);
};

template <class Data>
struct CustomizablesDataBase {
  std::string currentId;                // the selected customization; "" before any
  std::vector<Data> customizablesList;  // in creation order

  static void Reflect(engine::Fields<CustomizablesDataBase>& f) {
    f("currentId", &CustomizablesDataBase::currentId);
    f("customizablesList", &CustomizablesDataBase::customizablesList);
  }
};

}  // namespace game
