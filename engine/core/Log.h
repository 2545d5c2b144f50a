#pragma once
// The engine's log: three levels (plus debug) over spdlog, each message optionally tagged
// with the scene object it is about. Tests install a LogCapture to assert exact messages.
//
//   engine::Log::Warning("Releasing a non used object", &pooled);
//   engine::Log::Debugf("Vibrate {} ms", ms);  // formatted only when debug lines go somewhere
//   engine::LogCapture capture;            // records while alive
//   EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Releasing a non used object"));

#include <fmt/core.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

  // Whether a message of this level goes anywhere: the console or file at that level, or a
  // LogCapture. Lines worth formatting only when shown test this first; the ...f calls do.
  static bool Enabled(LogLevel level);

  // The message formatted (fmt's syntax) only when it goes somewhere.
  template <class... Args>
  static void Debugf(fmt::format_string<Args...> format, Args&&... args) {
    Formatted(LogLevel::Debug, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  static void Infof(fmt::format_string<Args...> format, Args&&... args) {
    Formatted(LogLevel::Info, format, std::forward<Args>(args)...);
  }

  // Console level and an optional log file (appended, every level at or above `level`; a
  // later file replaces the earlier one). False, with the reason in `error` (naming the file),
  // when the file can't be opened for writing; the console is configured all the same.
  static bool Configure(LogLevel level, const std::optional<std::string>& file = std::nullopt,
                        std::string* error = nullptr);
  static std::optional<LogLevel> ParseLevel(std::string_view name);

 private:
  template <class... Args>
  static void Formatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(level)) Write(level, fmt::format(format, std::forward<Args>(args)...));
  }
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
