#pragma once
// SavedDataController<DataType>: the component that owns the player's one saved record. The
// record is read lazily by the first SavedData() call; a missing or unreadable file is
// replaced at once by a fresh record (an unreadable one is first kept aside under a
// timestamped name, see PersitantDataUtils::KeepUnreadableFile). When the unreadable file
// can't be moved aside, it is left exactly as it is: the game plays on with a fresh record in
// memory and writes nothing over that file until the next start (one error says so); so is a
// file that can't be read at all (no permission, a FIFO or a device in its place). After
// that every change stays in memory until someone calls SaveData().
//
//   class GameSaves final : public foundation::SavedDataController<MyRecord> {
//    protected:
//     void FillInitialData(MyRecord&) override {}
//   };
//   saves.dataPath = "save.json";           // relative to the data folder; authored
//   saves.SavedData().coins += 10;
//   saves.SaveData();                       // raises onStoredPlayerDataUpdated, then writes
//
// It lives in game::foundation because the game's own controller takes the plain name
// game::SavedDataController (a class and a class template can't share a name).

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/foundation/PersitantDataUtils.h"

namespace game::foundation {

template <class DataType>
class SavedDataController : public engine::Behaviour {
 public:
  // Raised at every save, before the file is written. A failing listener is logged and the
  // file is still written.
  engine::Event<> onStoredPlayerDataUpdated;
  // The file, relative to the persistent data folder.
  std::string dataPath;

  // The in-memory record, read (or created and written) on first use. A file that exists but
  // can't be read at all is left alone like one that can't be kept aside: a fresh record in
  // memory, one error, no save over it this session.
  DataType& SavedData() {
    if (!savedData_) LoadData();
    return *savedData_;
  }

  // Notifies the listeners, then saves the record (reading it first if nobody has yet): the
  // text is made here and written on the engine's background writer, so a save costs the frame
  // next to nothing (engine::platform::BackgroundWrites::Flush waits for it). A failed write is
  // logged; the in-memory record stays authoritative and the next save retries.
  void SaveData() {
    onStoredPlayerDataUpdated.Invoke();
    DataType& data = SavedData();
    if (leaveFileAlone_) return;
    PersitantDataUtils::SaveDataInBackground(dataPath, data);
  }

  // True while the file is an unreadable one left alone (not readable at all, or not kept
  // aside): saves go nowhere.
  bool savesHeldBack() const { return leaveFileAlone_; }

  // Replaces the record by a fresh one and saves it.
  void ResetData() {
    SetSavedData(GetInitialData());
    SaveData();
  }

 protected:
  // Completes a freshly constructed record before it is first used.
  virtual void FillInitialData(DataType& initialData) = 0;
  // Brings a record read from the file within what the game accepts (the file is outside
  // input). Nothing by default.
  virtual void CheckLoadedData(DataType& /*loadedData*/) {}

  // Empty until the first read.
  std::optional<DataType> savedData_;

 private:
  void SetSavedData(DataType data) { savedData_ = std::move(data); }

  void LoadData() {
    std::optional<DataType> record;
    bool read = false;
    try {
      read = PersitantDataUtils::LoadData(dataPath, record);
    } catch (const PersitantDataError& e) {
      // There but unreadable (no permission, a FIFO or a device in its place, too large):
      // nobody could take a copy, so nothing may go over it.
      SetSavedData(GetInitialData());
      leaveFileAlone_ = true;
      engine::Log::Error(std::string("Cannot read the saved data (") + e.what() +
                         "): the file is left as it is, and this session plays on without saving");
      return;
    }
    if (read) {
      CheckLoadedData(*record);
      SetSavedData(std::move(*record));
      return;
    }
    SetSavedData(GetInitialData());
    std::string error;
    if (PersitantDataUtils::Exists(dataPath) &&
        PersitantDataUtils::KeepUnreadableFile(dataPath, &error).empty()) {
      leaveFileAlone_ = true;
      engine::Log::Error("Cannot keep the unreadable file " +
                         PersitantDataUtils::GetFullPersitantPath(dataPath) + " aside (" + error +
                         "): it is left as it is, and this session plays on without saving");
      return;
    }
    SaveData();
  }

  bool leaveFileAlone_ = false;

  DataType GetInitialData() {
    DataType initialData{};
    FillInitialData(initialData);
    return initialData;
  }
};

}  // namespace game::foundation
