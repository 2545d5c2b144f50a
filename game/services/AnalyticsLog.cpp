/*
 * Appends each event as a JSON line to a local file, stamped with the time and the run's session
 * id. Write reopens the file for each event and rotates it first when it is too big.
 */
#include "game/services/AnalyticsLog.h"

#include <fmt/chrono.h>
#include <fmt/core.h>

#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// Shared by rotation and write failures, so whichever comes first silences the other for the rest
// of the run.
bool warned = false;

void WarnOnce(const std::string& text) {
  if (warned) return;
  warned = true;
  engine::Log::Warning(text);
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  // The calendar part holds whole seconds, so the milliseconds are added separately, padded to
  // three digits: 7 becomes ".007".
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
      1000;
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z",
                     fmt::gmtime(std::chrono::system_clock::to_time_t(now)), ms);
}

}  // namespace

fs::path AnalyticsLog::FilePath() {
  return fs::path(engine::Application::persistentDataPath()) / kFileName;
}

const std::string& AnalyticsLog::SessionId() {
  static const std::string id = [] {
    std::random_device device;
    const uint64_t high = static_cast<uint64_t>(device()) << 32u;
    const auto clock = static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    // Two 32-bit draws fill 64 bits; the clock is mixed in because a random_device may be
    // deterministic on some platforms.
    return fmt::format("{:016x}", (high | device()) ^ clock);
  }();
  return id;
}

void AnalyticsLog::Write(const std::string& event, const engine::Json& fields) {
  engine::Json line = engine::Json::object();
  line["time"] = UtcNow();
  line["session"] = SessionId();
  line["event"] = event;
  if (fields.is_object()) {
    // Fields are copied last, so one named "time", "session" or "event" replaces the standard
    // value.
    for (const auto& [key, value] : fields.items()) line[key] = value;
  }

  const fs::path file = FilePath();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // For a missing file file_size returns the largest value and sets ec, so the size test passes
  // and `!ec` is what prevents a rotation.
  if (fs::file_size(file, ec) >= kMaxBytes && !ec) {
    fs::path previous = file;
    previous += ".1";
    fs::rename(file, previous, ec);
    if (ec) WarnOnce("Analytics file " + file.string() + " could not be rotated: " + ec.message());
  }
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line.dump() << '\n';
  out.flush();
  if (!out) WarnOnce("Analytics events could not be written to " + file.string());
}

}  // namespace game
