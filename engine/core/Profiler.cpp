/*
 * Sums nanoseconds and calls per name in one shared map, which Snapshot copies out in name order.
 */
#include "engine/core/Profiler.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, ProfileSample, std::less<>>& Samples() {
  static std::map<std::string, ProfileSample, std::less<>> samples;
  return samples;
}
}  // namespace

void Profiler::Record(const char* name, int64_t ns) {
  auto& samples = Samples();
  // The transparent std::less<> compares the C string directly, so no key string is built for a
  // known name.
  auto it = samples.find(name);
  if (it == samples.end()) it = samples.emplace(name, ProfileSample{name, 0, 0}).first;
  it->second.totalNs += ns;
  ++it->second.calls;
}

std::vector<ProfileSample> Profiler::Snapshot() {
  std::vector<ProfileSample> result;
  for (const auto& [name, sample] : Samples()) result.push_back(sample);
  return result;
}

void Profiler::Reset() { Samples().clear(); }

}  // namespace engine
