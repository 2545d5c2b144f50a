/*
 * Reports a failed assertion on stderr before aborting, and times profile scopes from construction
 * to destruction, handing the elapsed nanoseconds to Profiler.
 */
#include "engine/core/Assert.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Profiler.h"

namespace engine::detail {

void AssertFailed(const char* expr, const char* msg, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, expr, msg);
  std::abort();
}

namespace {
// The steady clock can't go backwards, so no scope records a negative time.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

ProfileScope::ProfileScope(const char* name) : name_(name), startNs_(NowNs()) {}

ProfileScope::~ProfileScope() { Profiler::Record(name_, NowNs() - startNs_); }

}  // namespace engine::detail
