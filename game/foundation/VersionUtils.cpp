/*
 * Copies the build_version constants into a single VersionData object that callers share for the
 * rest of the run, and declines to write one back.
 */
#include "game/foundation/VersionUtils.h"

#include "engine/core/Log.h"
#include "game/foundation/BuildVersion.h"

namespace game {

const VersionData& VersionUtils::GetVersionData() {
  // A function-local static is initialised once, even when several threads arrive together, so
  // later calls only return the pointer.
  static const VersionData* version = [] {
    auto* v = new VersionData();  // lives as long as the program, like a loaded resource
    v->SetName(VersionDataPath);
    v->VersionMajor = build_version::kMajor;
    v->VersionMinor = build_version::kMinor;
    v->VersionBuild = build_version::kBuild;
    v->CloudBuildNumber = build_version::kCloudBuildNumber;
    v->Branch = build_version::kBranch;
    v->CommitId = build_version::kCommitId;
    return v;
  }();
  return *version;
}

void VersionUtils::SaveVersionData(const VersionData& /*version*/) {
  engine::Log::Error(
      "SaveVersionData should be called only in editor (nothing done outside editor)");
}

}  // namespace game
