#pragma once
// SavedDataController: the scene's owner of the save record (one per scene). A fresh record is
// exactly a newly constructed SavedData.
//
//   auto& saves = go.AddComponent<SavedDataController>();   // dataPath is authored
//   SavedData& data = saves.SavedData();    // first use reads the file or writes a fresh one
//   data.vibrationEnabled = false;
//   saves.SaveData();

#include <string>

#include "engine/core/FieldsFwd.h"
#include "game/foundation/SavedDataController.h"
#include "game/meta/SavedData.h"

namespace game {

class SavedDataController final : public foundation::SavedDataController<game::SavedData> {
 public:
  using Base = foundation::SavedDataController<game::SavedData>;

  SavedDataController() { dataPath = "SavedData.json"; }

  static void Reflect(engine::Fields<SavedDataController>& f);

 protected:
  void FillInitialData(game::SavedData& /*initialData*/) override {}
};

}  // namespace game
