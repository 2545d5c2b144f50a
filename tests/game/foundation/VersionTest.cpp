#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/foundation/VersionData.h"
#include "game/foundation/VersionUtils.h"

namespace {
using game::VersionData;

TEST(VersionDataTest, FreshDataGivesThePlaceholderVersion) {
  VersionData fresh;
  EXPECT_EQ(fresh.GetVersionCode(), 1001);
  EXPECT_EQ(fresh.GetVersionName(), "0.1");
  EXPECT_EQ(fresh.GetVersionLongName(), "0.1.1");
  EXPECT_EQ(fresh.GetSourceVersion(), "local-unknown");
  EXPECT_EQ(fresh.GetFullDebugVersion(), "0.1.1-0-local-unknown");
}

TEST(VersionDataTest, TextsAndCodeOfAFilledVersion) {
  VersionData v;
  v.VersionMajor = 1;
  v.VersionMinor = 2;
  v.VersionBuild = 3;
  v.CloudBuildNumber = 48;
  v.Branch = "release/1.2";
  v.CommitId = "4f2a9c1";
  EXPECT_EQ(v.GetVersionCode(), 1002003);
  EXPECT_EQ(v.GetVersionName(), "1.2");
  EXPECT_EQ(v.GetVersionLongName(), "1.2.3");
  EXPECT_EQ(v.GetSourceVersion(), "release/1.2-4f2a9c1");
  EXPECT_EQ(v.GetFullDebugVersion(), "1.2.3-48-release/1.2-4f2a9c1");
}

TEST(VersionUtilsTest, TheShippedVersionIsTheProjectVersionAndTheSourceRevision) {
  const VersionData& v = game::VersionUtils::GetVersionData();
  EXPECT_EQ(&v, &game::VersionUtils::GetVersionData());
  EXPECT_EQ(v.name(), game::VersionUtils::VersionDataPath);
  EXPECT_EQ(game::VersionUtils::VersionDataPath, "Version");
  EXPECT_EQ(std::to_string(v.VersionMajor) + "." + std::to_string(v.VersionMinor) + "." +
                std::to_string(v.VersionBuild),
            SB_PROJECT_VERSION);
  // Either git's answer (a branch and a 12-digit hexadecimal commit) or the placeholders.
  EXPECT_FALSE(v.Branch.empty());
  if (v.CommitId != "unknown") {
    EXPECT_EQ(v.CommitId.size(), 12u) << v.CommitId;
    EXPECT_EQ(v.CommitId.find_first_not_of("0123456789abcdef"), std::string::npos) << v.CommitId;
  } else {
    EXPECT_EQ(v.Branch, "local");
  }
}

TEST(VersionUtilsTest, SavingTheVersionOutsideTheToolsOnlyLogsAnError) {
  engine::LogCapture log;
  VersionData changed;
  changed.VersionMajor = 9;
  game::VersionUtils::SaveVersionData(changed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "SaveVersionData should be called only in editor (nothing done "
                           "outside editor)"));
  EXPECT_NE(game::VersionUtils::GetVersionData().VersionMajor, 9);
}

}  // namespace
