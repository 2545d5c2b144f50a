#pragma once
// SavedDataController: the scene's owner of the save record (one per scene). A fresh record is
// exactly a newly constructed SavedData.
//
//   auto& saves = go.AddComponent<SavedDataController>();   // dataPath is authored
//   SavedData& data = saves.SavedData();    // first use reads the file or writes a fresh one
//   data.vibrationEnabled = false;
//   saves.SaveData();

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/FieldsFwd.h"
#include "game/foundation/SavedDataController.h"
#include "game/meta/SavedData.h"

namespace game {

class SavedDataController final : public foundation::SavedDataController<game::SavedData> {
 public:
  using Base = foundation::SavedDataController<game::SavedData>;

  SavedDataController() { dataPath = "SavedData.json"; }

  // The longest player name the game takes, in characters (UTF-8 code points).
  static constexpr std::size_t kPlayerNameMaxLength = 16;

  static void Reflect(engine::Fields<SavedDataController>& f);

  // `name` cut after kPlayerNameMaxLength characters (never inside a character).
  static std::string ClipPlayerName(std::string_view name) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto byte = static_cast<unsigned char>(name[i]);
      if ((byte & 0xC0u) != 0x80u && ++characters > kPlayerNameMaxLength) {
        return std::string(name.substr(0, i));
      }
    }
    return std::string(name);
  }

 protected:
  void FillInitialData(game::SavedData& /*initialData*/) override {}
  // A name edited into the file by hand can be any length; the screens have room for 16.
  void CheckLoadedData(game::SavedData& loaded) override {
    loaded.playerName = ClipPlayerName(loaded.playerName);
  }
};

}  // namespace game
