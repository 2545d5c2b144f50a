#pragma once
// VersionUtils: the shipped VersionData "Version". Its values are generated at build time from
// the project version (major.minor.patch: the patch is the build number), the build service's
// number ($SB_BUILD_NUMBER when the build ran, else 0) and git (branch and short commit,
// "local" and "unknown" outside a checkout), and compiled into the program.
//
//   engine::Log::Info("Stackbridge " + VersionUtils::GetVersionData().GetVersionLongName());

#include <string>

#include "game/foundation/VersionData.h"

namespace game {

class VersionUtils {
 public:
  // The resource name the version asset ships under.
  static inline const std::string VersionDataPath = "Version";

  // The build's version, made once on first use.
  static const VersionData& GetVersionData();

  // Only the authoring tools may rewrite the version; the game logs an error and does nothing.
  static void SaveVersionData(const VersionData& version);
};

}  // namespace game
