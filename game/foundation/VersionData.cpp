/*
 * Derives every form of the version from the same fields, each longer string being built on a
 * shorter one, so a change to GetVersionName also shows in the long and debug names.
 */
#include "game/foundation/VersionData.h"

#include "engine/core/Reflection.h"

namespace game {

void VersionData::Reflect(engine::Fields<VersionData>& f) {
  f("VersionMajor", &VersionData::VersionMajor);
  f("VersionMinor", &VersionData::VersionMinor);
  f("VersionBuild", &VersionData::VersionBuild);
  f("CloudBuildNumber", &VersionData::CloudBuildNumber);
  f("Branch", &VersionData::Branch);
  f("CommitId", &VersionData::CommitId);
}

int32_t VersionData::GetVersionCode() const {
  // The sum is made in 64 bits because overflow of signed 32-bit arithmetic is undefined. Codes
  // stay distinct only while minor and build are below 1000: 1.2.1000 and 1.3.0 both give 1003000.
  const int64_t code =
      int64_t{VersionMajor} * 1000000 + int64_t{VersionMinor} * 1000 + int64_t{VersionBuild};
  return static_cast<int32_t>(code);
}

std::string VersionData::GetVersionName() const {
  return std::to_string(VersionMajor) + "." + std::to_string(VersionMinor);
}

std::string VersionData::GetVersionLongName() const {
  return GetVersionName() + "." + std::to_string(VersionBuild);
}

std::string VersionData::GetSourceVersion() const { return Branch + "-" + CommitId; }

std::string VersionData::GetFullDebugVersion() const {
  return GetVersionLongName() + "-" + std::to_string(CloudBuildNumber) + "-" + GetSourceVersion();
}

}  // namespace game
