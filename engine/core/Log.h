#pragma once
// The engine's log: three levels (plus debug) over spdlog, each message optionally tagged
// with the scene object it is about. Tests install a LogCapture to assert exact messages.
//
//   engine::Log::Warning("Releasing a non used object", &pooled);
//   engine::LogCapture capture;            // records while alive
//   EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Releasing a non used object"));

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Debug, Info, Warning, Error, Off };

struct LogEntry {
  LogLevel level;
  std::string text;
  int contextId = 0;  // instance id of the context object, 0 when none
  std::string contextName;
};

class Log {
 public:
  static void Debug(std::string_view text, const Object* context = nullptr);
  static void Info(std::string_view text, const Object* context = nullptr);
  static void Warning(std::string_view text, const Object* context = nullptr);
  static void Error(std::string_view text, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

  // Console level and an optional log file (appended, every level at or above `level`; a
  // later file replaces the earlier one). False, with the reason in `error` (naming the file),
  // when the file can't be opened for writing; the console is configured all the same.
  static bool Configure(LogLevel level, const std::optional<std::string>& file = std::nullopt,
                        std::string* error = nullptr);
  static std::optional<LogLevel> ParseLevel(std::string_view name);
};

// Records every message written while it is alive. Captures nest: each sees everything.
// Messages may come from any thread; reading entries() is for the thread that logs alone
// (tests), TakeIfLogged for the others.
// Captured messages still reach the console unless `quiet` is set (the default for tests).
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(LogLevel level, std::string_view text) const;
  bool ContainsSubstring(LogLevel level, std::string_view part) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }
  // For a capture that other threads write to while it is read: whether a message holding
  // `part` (any level) was recorded; when one was, everything recorded so far is dropped.
  bool TakeIfLogged(std::string_view part);

 private:
  friend class Log;
  std::vector<LogEntry> entries_;
  bool quiet_;
};

}  // namespace engine
