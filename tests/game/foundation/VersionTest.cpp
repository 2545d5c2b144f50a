/*
 * Checks how version fields become a number and display texts, that the built-in version agrees
 * with the build settings, and that the version script works without a git checkout. The data
 * tests fill the fields by hand, the VersionUtils tests read the one shared instance, and the last
 * test runs the real script in a separate CMake process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "game/foundation/VersionData.h"
#include "game/foundation/VersionUtils.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
using game::VersionData;

TEST(VersionDataTest, FreshDataGivesThePlaceholderVersion) {
  VersionData fresh;
  // Major * 1000000 + minor * 1000 + build: 0.1.1 gives 0 + 1000 + 1.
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
  // 1000000 + 2000 + 3. A minor or build number of 1000 or more would spill into the part above
  // it, so codes keep version order only below that.
  EXPECT_EQ(v.GetVersionCode(), 1002003);
  EXPECT_EQ(v.GetVersionName(), "1.2");
  EXPECT_EQ(v.GetVersionLongName(), "1.2.3");
  EXPECT_EQ(v.GetSourceVersion(), "release/1.2-4f2a9c1");
  EXPECT_EQ(v.GetFullDebugVersion(), "1.2.3-48-release/1.2-4f2a9c1");
}

TEST(VersionUtilsTest, TheShippedVersionIsTheProjectVersionAndTheSourceRevision) {
  const VersionData& v = game::VersionUtils::GetVersionData();
  // Compares addresses: each call must give the same object, not an equal copy.
  EXPECT_EQ(&v, &game::VersionUtils::GetVersionData());
  EXPECT_EQ(v.name(), game::VersionUtils::VersionDataPath);
  EXPECT_EQ(game::VersionUtils::VersionDataPath, "Version");
  EXPECT_EQ(std::to_string(v.VersionMajor) + "." + std::to_string(v.VersionMinor) + "." +
                std::to_string(v.VersionBuild),
            SB_PROJECT_VERSION);
  // Either git's answer (a branch and a 12-digit hexadecimal commit) or the placeholders.
  EXPECT_FALSE(v.Branch.empty());
  // The placeholders come as a pair: an unknown commit has to go with the branch "local".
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
  // Must differ from the shipped major version, or the last check could not tell that nothing was
  // saved.
  changed.VersionMajor = 9;
  game::VersionUtils::SaveVersionData(changed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "SaveVersionData should be called only in editor (nothing done "
                           "outside editor)"));
  EXPECT_NE(game::VersionUtils::GetVersionData().VersionMajor, 9);
}

// The build step that writes the version header, run by hand in a folder that is no checkout.
TEST(VersionUtilsTest, OutsideACheckoutTheBuildFallsBackToLocalAndUnknown) {
  sbtest::TempFolder dir;
  // Keeps git from searching the parent folders, so a checkout higher up cannot supply a branch
  // and commit.
  sbtest::ScopedEnv ceiling("GIT_CEILING_DIRECTORIES", dir.path().parent_path().string());
  // The child process inherits the environment, so both settings have to stay in scope until the
  // command has run.
  sbtest::ScopedEnv buildNumber("SB_BUILD_NUMBER", "48");
  const std::filesystem::path header = dir.path() / "BuildVersion.h";
  // CMake needs the -D definitions before -P, or the script would not see them.
  const std::string command = std::string("\"") + SB_CMAKE_COMMAND +
                              "\" -DSOURCE_DIR=" + dir.path().string() +
                              " -DOUTPUT=" + header.string() +
                              " -DVERSION_MAJOR=1 -DVERSION_MINOR=2 -DVERSION_PATCH=3 -P \"" +
                              SB_VERSION_SCRIPT + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(header);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each fragment is looked for by itself, so the header's order and layout may change freely.
  for (const char* line : {"kMajor = 1;", "kMinor = 2;", "kBuild = 3;", "kCloudBuildNumber = 48;",
                           "kBranch = \"local\";", "kCommitId = \"unknown\";"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
}

}  // namespace
