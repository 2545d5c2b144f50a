#pragma once
// AnalyticsLog: the local stand-in for the analytics service and the publisher SDK's event
// delivery. Every event is one JSON line appended to "analytics.jsonl" in the player's data
// folder and flushed at once:
//
//   {"time":"2026-12-26T02:40:01.123Z","session":"5f0c2a9e81d4b7c3","event":"design","id":"AppStart"}
//
// "time" is the wall clock (UTC, milliseconds), "session" one random id per program run, then
// the event's own fields in the order given. A file that has grown past 5 MB is moved to
// "analytics.jsonl.1" (replacing the previous one) before the next line. A failed write is
// logged once as a warning per run and the game goes on; nothing here throws.
//
//   AnalyticsLog::Write("design", {{"id", "AppStart"}});

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Reflection.h"

namespace game {

class AnalyticsLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr uintmax_t kMaxBytes = 5u * 1024u * 1024u;

  // `fields` is a JSON object (or null for none).
  static void Write(const std::string& event, const engine::Json& fields);
  // <data folder>/analytics.jsonl
  static std::filesystem::path FilePath();
  static const std::string& SessionId();
};

}  // namespace game
