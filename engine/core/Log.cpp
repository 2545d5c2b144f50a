/*
 * Hands each message first to the live LogCaptures and then, unless one of them is quiet, to one
 * shared spdlog logger. The four level calls funnel into Write, which records under the captures
 * mutex and lets go of it before spdlog is called. Enabled makes a similar decision before any
 * formatting is done, from the atomic capture count and the logger's level. Configure alters that
 * same logger in place, so its changes apply to the next message written.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/core/Object.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a capture or message from another file's
// static initialisation still finds a constructed list.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

// How many captures are alive, readable without the lock: Enabled runs before every
// lazily formatted line.
std::atomic<int> gCaptureCount{0};

// Guards the list of captures and what they record: a message may come from another thread
// (the scene built beside the window's start-up) while a capture is made or read.
std::mutex& CapturesMutex() {
  static std::mutex mutex;
  return mutex;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}

// Built once, at the first call that needs it, and it starts at info level until Configure says
// otherwise.
spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto l = std::make_shared<spdlog::logger>("stackbridge", console);
    l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    l->set_level(spdlog::level::info);
    // Warnings and errors are flushed at once; lower levels may wait in a sink's buffer.
    l->flush_on(spdlog::level::warn);
    return l;
  }();
  return *logger;
}

}  // namespace

void Log::Debug(std::string_view text, const Object* context) {
  Write(LogLevel::Debug, text, context);
}
void Log::Info(std::string_view text, const Object* context) {
  Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const Object* context) {
  Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const Object* context) {
  Write(LogLevel::Error, text, context);
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
  bool quiet = false;
  // The lock is declared in the if, so it covers both the emptiness test and the whole block, and
  // ends before the logger is used.
  if (std::lock_guard lock(CapturesMutex()); !Captures().empty()) {
    LogEntry entry{level, std::string(text), 0, {}};
    if (context != nullptr) {
      entry.contextId = context->GetInstanceID();
      entry.contextName = context->name();
    }
    for (LogCapture* capture : Captures()) {
      capture->entries_.push_back(entry);
      // One quiet capture is enough to keep the line off the console and file, yet the loop goes
      // on so that the others record it too.
      quiet = quiet || capture->quiet_;
    }
  }
  if (quiet) return;
  auto& logger = Logger();
  if (!logger.should_log(ToSpd(level))) return;
  if (context != nullptr) {
    logger.log(ToSpd(level), "{} [{}]", text, context->name());
  } else {
    // The text is passed as an argument, not as the format, so braces inside a message are printed
    // as they are.
    logger.log(ToSpd(level), "{}", text);
  }
}

bool Log::Enabled(LogLevel level) {
  // Captures record whatever the level, so a debug line must be formatted for them even while the
  // logger stands at info.
  if (gCaptureCount.load(std::memory_order_acquire) > 0) return true;
  return Logger().should_log(ToSpd(level));
}

bool Log::Configure(LogLevel level, const std::optional<std::string>& file, std::string* error) {
  // The file sink of the last Configure call: a new call replaces it rather than adding a
  // second one that would write every line twice.
  static std::shared_ptr<spdlog::sinks::sink> fileSink;
  auto& logger = Logger();
  logger.set_level(ToSpd(level));
  auto& sinks = logger.sinks();
  // Runs before the level loop, so a sink about to be replaced is skipped. With no file given, the
  // earlier file sink stays and takes the new level.
  if (file && fileSink) sinks.erase(std::remove(sinks.begin(), sinks.end(), fileSink), sinks.end());
  for (auto& sink : sinks) sink->set_level(ToSpd(level));
  if (!file) return true;
  if (fileSink) fileSink.reset();
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(*file, false);
    sink->set_level(ToSpd(level));
    fileSink = sink;
    sinks.push_back(std::move(sink));
  } catch (const std::exception& e) {
    // spdlog says which file and why ("Failed opening file ... for writing: Is a directory").
    if (error != nullptr) *error = e.what();
    return false;
  }
  return true;
}

std::optional<LogLevel> Log::ParseLevel(std::string_view name) {
  if (name == "debug") return LogLevel::Debug;
  if (name == "info") return LogLevel::Info;
  if (name == "warning" || name == "warn") return LogLevel::Warning;
  if (name == "error") return LogLevel::Error;
  if (name == "off") return LogLevel::Off;
  return std::nullopt;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  std::lock_guard lock(CapturesMutex());
  Captures().push_back(this);
  gCaptureCount.fetch_add(1, std::memory_order_release);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(CapturesMutex());
  std::erase(Captures(), this);
  gCaptureCount.fetch_sub(1, std::memory_order_release);
}

bool LogCapture::TakeIfLogged(std::string_view part) {
  std::lock_guard lock(CapturesMutex());
  // Search and clear share one lock; otherwise a message arriving between them would be dropped
  // without having been searched.
  const bool found = std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.text.find(part) != std::string::npos;
  });
  if (found) entries_.clear();
  return found;
}

// Both level and whole text must match; a part of the message is not enough.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::ContainsSubstring(LogLevel level, std::string_view part) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == level && e.text.find(part) != std::string::npos;
  });
}

std::size_t LogCapture::Count(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
