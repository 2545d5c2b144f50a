#pragma once
// Totals of the SB_PROFILE_SCOPE timings, per scope name, for the debug overlay.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ProfileSample {
  std::string name;
  int64_t totalNs = 0;
  int64_t calls = 0;
};

class Profiler {
 public:
  static void Record(const char* name, int64_t ns);
  static std::vector<ProfileSample> Snapshot();
  static void Reset();
};

}  // namespace engine
