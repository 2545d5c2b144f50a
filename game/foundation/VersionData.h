#pragma once
// VersionData: the build's version numbers and source revision, and the strings shown for
// them (settings and main menus: GetVersionLongName; debug menu: GetFullDebugVersion;
// analytics build id: GetVersionName). The build fills the shipped one; see VersionUtils.
//
//   const VersionData& v = VersionUtils::GetVersionData();
//   v.GetVersionCode();        // 1002003 for 1.2.3
//   v.GetFullDebugVersion();   // "1.2.3-0-main-4f2a9c1"

#include <cstdint>
#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace game {

class VersionData : public engine::Object {
 public:
  int32_t VersionMajor = 0;
  int32_t VersionMinor = 1;
  int32_t VersionBuild = 1;      // build number within the minor version
  int32_t CloudBuildNumber = 0;  // number of the build on the build service
  std::string Branch = "local";
  std::string CommitId = "unknown";

  // VersionMajor * 1,000,000 + VersionMinor * 1,000 + VersionBuild (wraps like int32).
  int32_t GetVersionCode() const;
  // "major.minor"
  std::string GetVersionName() const;
  // "major.minor.build"
  std::string GetVersionLongName() const;
  // "branch-commit"
  std::string GetSourceVersion() const;
  // "major.minor.build-cloudBuild-branch-commit"
  std::string GetFullDebugVersion() const;

  static void Reflect(engine::Fields<VersionData>& f);
};

}  // namespace game
