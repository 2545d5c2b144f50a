#pragma once
// Programmer-error checks and profiling scopes. Both compile away in release builds
// (NDEBUG) unless SB_ENABLE_ASSERTS / SB_ENABLE_PROFILE are defined.
//
//   SB_ASSERT(index < count, "slot index out of range");
//   void Physics::Step() { SB_PROFILE_SCOPE("Physics::Step"); ... }

#include <cstdint>

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* expr, const char* msg, const char* file, int line);

// Accumulates the time spent in a named scope; read by the debug overlay.
class ProfileScope {
 public:
  explicit ProfileScope(const char* name);
  ~ProfileScope();
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  const char* name_;
  int64_t startNs_;
};
}  // namespace engine::detail

#if !defined(NDEBUG) || defined(SB_ENABLE_ASSERTS)
#define SB_ASSERT(cond, msg) \
  ((cond) ? (void)0 : ::engine::detail::AssertFailed(#cond, msg, __FILE__, __LINE__))
#else
#define SB_ASSERT(cond, msg) ((void)0)
#endif

#define SB_CONCAT_INNER(a, b) a##b
#define SB_CONCAT(a, b) SB_CONCAT_INNER(a, b)
#if defined(SB_ENABLE_PROFILE)
#define SB_PROFILE_SCOPE(name) ::engine::detail::ProfileScope SB_CONCAT(sbProfile_, __LINE__)(name)
#else
#define SB_PROFILE_SCOPE(name) ((void)0)
#endif
