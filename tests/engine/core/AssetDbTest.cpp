/*
 * Checks how a content folder of JSON files becomes definitions and prefabs, and how broken input
 * is reported. Each AssetDbTest case writes files into its own temporary folder, calls LoadContent
 * on it, then compares the returned counts, the objects found by name and the text in the log.
 * GameDef and Mover are the reflected types the JSON fills in, and they have to be registered
 * before the load because the files refer to them by type name. One separate test covers opening a
 * log file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/core/AssetDb.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

struct LevelDef {
  std::vector<std::string> sections;
  // A level that leaves out "runners" keeps this value: in the first test levels[0] stays at 10
  // while levels[1] is set to 6.
  int32_t runners = 10;
  static void Reflect(engine::Fields<LevelDef>& f) {
    f("sections", &LevelDef::sections);
    f("runners", &LevelDef::runners);
  }
};

class GameDef : public engine::Object {
 public:
  float speed = 1;
  std::vector<LevelDef> levels;
  // Written in JSON as a prefab's name; after loading it points to the same object that FindPrefab
  // returns.
  engine::Ref<engine::GameObject> runnerPrefab;
  static void Reflect(engine::Fields<GameDef>& f) {
    f("speed", &GameDef::speed);
    f("levels", &GameDef::levels);
    f("runnerPrefab", &GameDef::runnerPrefab);
  }
};

class Mover : public engine::Behaviour {
 public:
  float speed = 0;
  // Filled from a {"$path": ...} value, which is looked up among the children of the prefab that
  // holds the component.
  engine::Ref<engine::Transform> target;
  static void Reflect(engine::Fields<Mover>& f) {
    f("speed", &Mover::speed);
    f("target", &Mover::target);
  }
};

class AssetDbTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterType<GameDef>("GameDef");
    engine::RegisterType<Mover>("Mover");
    // The test's name is part of the folder name, so tests of this fixture don't share files.
    root_ = fs::temp_directory_path() /
            ("sb_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left; stale files would change the
    // counts the tests expect.
    fs::remove_all(root_);
    fs::create_directories(root_ / "defs");
    fs::create_directories(root_ / "prefabs");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // LoadContent reads it. A stream doesn't create folders, so `relative` has to lie in one that
  // SetUp made.
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(root_ / relative) << text;
  }
  fs::path root_;
};

// Body is inactive on purpose: the path "Body/Head" has to resolve through an inactive object too.
constexpr const char* kRunnerPrefab = R"({
  "prefab": "Runner", "layer": 8, "position": [0, 1, 0],
  "components": [{"type": "Mover", "speed": 4, "target": {"$path": "Body/Head"}}],
  "children": [{"name": "Body", "active": false, "children": [{"name": "Head", "scale": [2, 2, 2]}]}]
})";

TEST_F(AssetDbTest, LoadsDefinitionsAndPrefabsWithReferences) {
  Write("defs/game.json", R"({"asset": "GameDef", "name": "Main", "speed": 2.5,
    "levels": [{"sections": ["a", "b"]}, {"sections": ["c"], "runners": 6}],
    "runnerPrefab": "Runner"})");
  Write("prefabs/runner.json", kRunnerPrefab);
  const auto result = engine_.assets().LoadContent(root_);
  // On failure this prints the first load error; the check for an empty list keeps the index valid
  // when there is none.
  EXPECT_EQ(result.errors, 0) << (engine_.assets().errors().empty() ? ""
                                                                    : engine_.assets().errors()[0]);
  EXPECT_EQ(result.assets, 1);
  EXPECT_EQ(result.prefabs, 1);

  GameDef* def = engine_.assets().Find<GameDef>("Main");
  ASSERT_NE(def, nullptr);
  EXPECT_FLOAT_EQ(def->speed, 2.5f);
  ASSERT_EQ(def->levels.size(), 2u);
  EXPECT_EQ(def->levels[0].runners, 10);
  EXPECT_EQ(def->levels[1].sections, std::vector<std::string>{"c"});

  engine::GameObject* runner = engine_.assets().FindPrefab("Runner");
  ASSERT_NE(runner, nullptr);
  // The definition and the lookup by name must give the same object, not two copies of the prefab.
  EXPECT_EQ(def->runnerPrefab.Get(), runner);
  EXPECT_EQ(runner->layer(), 8);
  EXPECT_EQ(runner->transform().localPosition(), engine::Vector3(0, 1, 0));
  Mover* mover = runner->GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FLOAT_EQ(mover->speed, 4.0f);
  EXPECT_EQ(mover->target.Get(), runner->transform().Find("Body/Head"));
  EXPECT_FALSE(runner->transform().Find("Body")->gameObject().activeSelf());
}

TEST_F(AssetDbTest, EachBrokenEntryGivesOneErrorWithFileAndPathAndTheRestLoads) {
  Write("defs/good.json", R"({"asset": "GameDef", "name": "Good", "speed": 3})");
  // Three empty levels come first, so the faulty one has index 3 and the error path has to read
  // /levels/3/sections.
  Write("defs/typed.json",
        R"({"asset": "GameDef", "name": "Typed", "levels": [{}, {}, {}, {"sections": 5}]})");
  Write("defs/syntax.json", R"({"asset": "GameDef", "name": )");
  Write("defs/unknown.json", R"([{"asset": "NoSuchDef", "name": "X"}])");
  Write("prefabs/bad.json",
        R"({"prefab": "Bad", "components": [{"type": "Mover", "speed": "fast"}]})");
  Write("prefabs/runner.json", kRunnerPrefab);

  const auto result = engine_.assets().LoadContent(root_);
  // One each for typed.json, syntax.json, unknown.json and bad.json; good.json and runner.json
  // supply the single asset and prefab.
  EXPECT_EQ(result.errors, 4);
  EXPECT_EQ(result.assets, 1);
  EXPECT_EQ(result.prefabs, 1);
  const std::string dir = root_.string();
  EXPECT_TRUE(
      log_.Contains(LogLevel::Error,
                    dir + "/defs/typed.json: /levels/3/sections: expected a list, got an integer"));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, dir + "/defs/syntax.json: not valid JSON"));
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error, dir + "/defs/unknown.json: /0/asset: unknown asset type \"NoSuchDef\""));
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error,
      dir + "/prefabs/bad.json: /components/0/speed: expected a number, got a string"));
  EXPECT_NE(engine_.assets().Find<GameDef>("Good"), nullptr);
  // A wrong field drops the whole entry: Typed can't be found, although its first three levels
  // were valid.
  EXPECT_EQ(engine_.assets().Find<GameDef>("Typed"), nullptr);
  EXPECT_EQ(engine_.assets().FindPrefab("Bad"), nullptr);
  EXPECT_NE(engine_.assets().FindPrefab("Runner"), nullptr);
}

// Files that used to stop the program: a number beyond a double (the parser's range error), a
// file too large to read, a FIFO among the definitions. Each is one error naming the file.
TEST_F(AssetDbTest, FilesThatCannotBeReadAreErrorsNamingTheFileAndTheRestLoads) {
  Write("defs/good.json", R"({"asset": "GameDef", "name": "Good", "speed": 3})");
  // The largest double is about 1.8e308, so 1e999 here and -1e400 in the prefab are both out of
  // range.
  Write("defs/overflow.json", R"({"asset": "GameDef", "name": "Huge", "speed": 1e999})");
  Write("prefabs/overflow.json", R"({"prefab": "Far", "position": [0, -1e400, 0]})");
  Write("defs/huge.json", "[]");
  // Grows the two-byte file to one byte over the read limit, the smallest size that must be
  // refused.
  fs::resize_file(root_ / "defs/huge.json", engine::kMaxReadBytes + 1);  // sparse
  // Opening a FIFO to read normally blocks until something opens it to write, and nothing does
  // here, so a loader that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((root_ / "defs/fifo.json").c_str(), 0600), 0);

  const auto result = engine_.assets().LoadContent(root_);
  // The two overflow files and the huge one, each looked for by name below; the FIFO adds nothing
  // to the count.
  EXPECT_EQ(result.errors, 3);
  const std::string dir = root_.string();
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, dir + "/defs/overflow.json: not valid JSON"));
  EXPECT_TRUE(
      log_.ContainsSubstring(LogLevel::Error, dir + "/prefabs/overflow.json: not valid JSON"));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, dir + "/defs/huge.json: larger than 8 MB"));
  EXPECT_NE(engine_.assets().Find<GameDef>("Good"), nullptr);
}

// A log file that can't be opened is an answer for the caller, not an abort.
TEST(LogFileTest, ALogFileThatCannotBeOpenedIsAnErrorNamingIt) {
  const fs::path folder = fs::temp_directory_path();
  // Neither path can be opened for writing: the first is a folder, and the second treats the file
  // /proc/version as one.
  for (const std::string& file : {folder.string(), std::string("/proc/version/run.log")}) {
    SCOPED_TRACE(file);
    std::string error;
    // Starts as true so that the false expected below can only come from Configure.
    bool configured = true;
    EXPECT_NO_THROW(configured = engine::Log::Configure(LogLevel::Info, file, &error));
    EXPECT_FALSE(configured);
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
  // The log settings outlive this test, so it ends with a plain configuration that names no file.
  engine::Log::Configure(LogLevel::Info);
}

TEST_F(AssetDbTest, MissingContentFolderSaysHowToFixIt) {
  // SetUp never creates "nowhere", so the folder itself is missing rather than empty.
  const auto result = engine_.assets().LoadContent(root_ / "nowhere");
  EXPECT_EQ(result.errors, 1);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "pass --content DIR"));
}

TEST_F(AssetDbTest, DanglingReferenceIsAnError) {
  // The JSON and its types are valid; only the name "Ghost" matches nothing, so the error has to
  // come from resolving references.
  Write("defs/game.json", R"({"asset": "GameDef", "name": "Main", "runnerPrefab": "Ghost"})");
  const auto result = engine_.assets().LoadContent(root_);
  EXPECT_EQ(result.errors, 1);
  EXPECT_TRUE(
      log_.ContainsSubstring(LogLevel::Error, "/runnerPrefab: no GameObject named \"Ghost\""));
}

}  // namespace
