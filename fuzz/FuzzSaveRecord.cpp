// The save record as the game reads it, then written back: any bytes give a record or an error,
// never a crash, and a record read always writes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"
#include "fuzz/FuzzSupport.h"
#include "game/foundation/PersitantDataUtils.h"
#include "game/meta/SavedData.h"
#include "game/meta/SavedDataController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sbfuzz::Quiet();
  std::optional<game::SavedData> record;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!game::PersitantDataUtils::ParseData(text, record, &error)) return 0;
  record->playerName = game::SavedDataController::ClipPlayerName(record->playerName);
  const std::string written = engine::ToJson(*record).dump(
      -1, ' ', false, engine::Json::error_handler_t::replace);
  std::optional<game::SavedData> again;
  if (!game::PersitantDataUtils::ParseData(written, again, &error)) __builtin_trap();
  return 0;
}
