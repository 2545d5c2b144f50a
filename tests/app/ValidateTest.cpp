// `stackbridge validate` and the game's start on broken copies of the shipped content: each
// names the file, the JSON path and what was expected, and exits 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Cli.h"
#include "engine/core/Reflection.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content in a folder of its own, removed afterwards.
class ContentCopy {
 public:
  // The process id keeps test processes that run at the same time apart, and the counter keeps
  // copies within one process apart. A killed run may have left a folder under a reused id, and
  // fs::copy without an overwrite option fails on files that exist, so the folder is cleared
  // first.
  ContentCopy() {
    static std::atomic<int> next{0};
    dir_ = fs::path(testing::TempDir()) /
           ("sb_content_" + std::to_string(::getpid()) + "_" + std::to_string(next++));
    fs::remove_all(dir_);
    fs::copy(SB_CONTENT_DIR, dir_, fs::copy_options::recursive);
  }
  ~ContentCopy() {
    // With an error_code, remove_all reports a file system failure there instead of throwing,
    // which a destructor must not do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

  // Sets (or, with a discarded value, removes) the value at a JSON pointer of one file.
  void Edit(const std::string& file, const std::string& pointer, const engine::Json& value) {
    const fs::path path = dir_ / file;
    engine::Json j;
    {
      // The inner block closes the file before it is opened again for writing.
      std::ifstream in(path);
      j = engine::Json::parse(in);
    }
    const engine::Json::json_pointer at(pointer);
    if (value.is_discarded()) {
      // Erasing by key works on objects only: for an element of an array the JSON library throws.
      // A parent that doesn't exist throws too.
      j.at(at.parent_pointer()).erase(at.back());
    } else {
      // Members missing on the way are created, so a misspelt pointer adds a new field rather than
      // failing here.
      j[at] = value;
    }
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the program reads it.
    std::ofstream(path) << j.dump(2);
  }
  void Rename(const std::string& file, const std::string& pointer, const std::string& to) {
    const fs::path path = dir_ / file;
    engine::Json j;
    {
      std::ifstream in(path);
      j = engine::Json::parse(in);
    }
    const engine::Json::json_pointer at(pointer);
    engine::Json& parent = j.at(at.parent_pointer());
    // The value is copied under the new name before the old member is erased, so only the name
    // changes. An old name that doesn't exist throws. If both names were equal, the erase would
    // remove the member altogether.
    parent[to] = parent.at(at.back());
    parent.erase(at.back());
    std::ofstream(path) << j.dump(2);
  }

 private:
  fs::path dir_;
};

struct CliRun {
  int code = 0;
  std::string out;
  std::string err;
};

// Runs the program's command line inside the test process. The arguments are taken by value, so
// adding the program name leaves the caller's list alone. googletest allows one capture of each
// stream at a time, so both are ended before returning.
CliRun Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "stackbridge");
  CliRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run.code = stackbridge::RunCli(args);
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

// The name becomes the end of the test's name, so it has to be unique and made of letters and
// digits. File and path must match exactly, while the message need only contain the given text.
struct BrokenCase {
  const char* name;
  std::function<void(ContentCopy&)> breakIt;
  const char* file;     // the error names this file...
  const char* path;     // ...this JSON path...
  const char* message;  // ...and says this
};

class BrokenContentTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContentTest, ValidateNamesTheFileThePathAndWhatWasExpected) {
  const BrokenCase& c = GetParam();
  ContentCopy content;
  c.breakIt(content);
  const CliRun run = Cli({"validate", "--content", content.dir().string(), "--json"});
  EXPECT_EQ(run.code, 1);
  const engine::Json report = engine::Json::parse(run.out);
  EXPECT_FALSE(report.at("ok").get<bool>());
  // One broken value may lead to several errors. It is enough that one of them has the file, path
  // and message together; the others are collected to explain a failure.
  bool found = false;
  std::string all;
  for (const auto& e : report.at("errors")) {
    const std::string file = e.at("file").get<std::string>();
    all += file + " " + e.at("path").get<std::string>() + ": " +
           e.at("message").get<std::string>() + "\n";
    found = found || (file == (content.dir() / c.file).string() &&
                      e.at("path").get<std::string>() == c.path &&
                      e.at("message").get<std::string>().find(c.message) != std::string::npos);
  }
  EXPECT_TRUE(found) << "expected " << c.file << " " << c.path << ": ..." << c.message
                     << "...\ngot:\n"
                     << all;
}

// Stands for "remove" in Edit. A JSON null would not do, because null is a value a file can hold.
const engine::Json kRemove = engine::Json(engine::Json::value_t::discarded);

// The error need not be where the edit was. A removed locale key is reported at "/keys", as its
// own path is gone. Too few planks are reported for "/pieces" as a whole, though only one piece
// changed. Removing "skin_cap" from en.json is reported in Skins.json, at the skin that uses the
// name.
INSTANTIATE_TEST_SUITE_P(
    Content, BrokenContentTest,
    testing::Values(
        BrokenCase{"MistypedField",
                   [](ContentCopy& c) {
                     // The value stays valid, so the misspelt name is the only thing to report.
                     c.Rename("defs/CoreDef.json", "/respawnPickupDelay", "respawnPickupDelai");
                   },
                   "defs/CoreDef.json", "/respawnPickupDelai", "unknown field of CoreDef"},
        BrokenCase{"MissingSection",
                   [](ContentCopy& c) {
                     c.Edit("defs/CoreDef.json", "/levels/1/forcedSections/0", "Section_Atlantis");
                   },
                   "defs/CoreDef.json", "/levels/1/forcedSections/0",
                   "no Section named \"Section_Atlantis\""},
        BrokenCase{"UncrossableSection",
                   [](ContentCopy& c) { c.Edit("sections/strait.json", "/pieces/1/rows", 4); },
                   "sections/strait.json", "/pieces", "expected planks enough to bridge"},
        // Meadow laid reversed opens on a gap with no planks before it.
        BrokenCase{"ReversibleSectionOpeningOnAGap",
                   [](ContentCopy& c) { c.Edit("sections/meadow.json", "/allowMirrorZ", true); },
                   "sections/meadow.json", "/allowMirrorZ",
                   "when the section is laid reversed, got none: run from its end, every lane "
                   "runs out of planks by z "},
        BrokenCase{"LocaleKeyMissingInOneLanguage",
                   [](ContentCopy& c) { c.Edit("locales/ja.json", "/keys/play", kRemove); },
                   "locales/ja.json", "/keys", "expected the key \"play\""},
        BrokenCase{"LocaleArgumentsDifferFromTheDefaultLanguage",
                   [](ContentCopy& c) {
                     // Only {1} is a whole numbered argument here: {x} holds no number and the
                     // last brace is never closed.
                     c.Edit("locales/de.json", "/keys/you_killed", "{1} {x} umgehauen {0");
                   },
                   "locales/de.json", "/keys/you_killed",
                   "expected the same {0}-style arguments as en.json's"},
        BrokenCase{"SkinNameMissingInTheDefaultLanguage",
                   [](ContentCopy& c) { c.Edit("locales/en.json", "/keys/skin_cap", kRemove); },
                   "defs/skins/Skins.json", "/1/name", "expected the skin's name \"skin_cap\""},
        BrokenCase{"NegativeWeight",
                   [](ContentCopy& c) {
                     // Zero is still a valid weight, as the expected message says; only a negative
                     // one is refused.
                     c.Edit("defs/CoreDef.json", "/levels/3/randomDiffPool/1/weight", -2);
                   },
                   "defs/CoreDef.json", "/levels/3/randomDiffPool/1/weight",
                   "expected a weight >= 0, got -2"},
        BrokenCase{"EmptyDifficultyPool",
                   [](ContentCopy& c) {
                     c.Edit("defs/CoreDef.json", "/levels/4/randomDiffPool", engine::Json::array());
                   },
                   "defs/CoreDef.json", "/levels/4/randomDiffPool",
                   "expected a pool of difficulties to draw from, got an empty one"},
        BrokenCase{"DifficultyNoSectionHas",
                   [](ContentCopy& c) {
                     // A well-formed number, so this can be found only by comparing the pool with
                     // the difficulties of the sections.
                     c.Edit("defs/CoreDef.json", "/levels/3/randomDiffPool/0/element", 7);
                   },
                   "defs/CoreDef.json", "/levels/3/randomDiffPool/0/element",
                   "expected a difficulty of a section in \"sections\", got 7"},
        BrokenCase{
            "NonPositiveDuration",
            [](ContentCopy& c) { c.Edit("sections/ferry.json", "/pieces/4/moveDuration", 0); },
            "sections/ferry.json", "/pieces/4/moveDuration", "expected a duration > 0, got 0"}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

TEST(ValidateTest, TheShippedContentIsCleanWithAOneLineSummary) {
  const CliRun run = Cli({"validate", "--content", SB_CONTENT_DIR});
  EXPECT_EQ(run.code, 0) << run.out;
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(run.out.rfind("content OK: ", 0), 0u) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// One bad field used to leave an empty scene that reported success: every start refuses it.
TEST(ValidateTest, TheGameRefusesBrokenContentAtEveryStart) {
  ContentCopy content;
  // A kind that doesn't exist; the error is expected at the piece, "/pieces/0", not at its "kind"
  // member.
  content.Edit("sections/gauntlet.json", "/pieces/0/kind", "grund");
  const std::string dir = content.dir().string();
  // The game itself without a window, and the sim command, with --content once after and once
  // before the other arguments.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--headless", "--frames", "5", "--content", dir},
                                             {"--content", dir, "sim", "--level", "0"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.code, 1) << args.front();
    EXPECT_NE(run.err.find((content.dir() / "sections/gauntlet.json").string() + ": /pieces/0: "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("stackbridge validate"), std::string::npos) << run.err;
  }
}

TEST(ValidateTest, SectionPlaysTheNamedSectionAndRefusesAnUnknownOne) {
  const CliRun sim = Cli({"--content", SB_CONTENT_DIR, "sim", "--level", "0", "--section",
                          "Section_Strait", "--json"});
  EXPECT_EQ(sim.code, 0) << sim.err;
  const engine::Json rounds = engine::Json::parse(sim.out);
  // No --rounds is given, so one round is expected. The assertion also guards the access to
  // rounds[0].
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].at("section").get<std::string>(), "Section_Strait(Clone)");

  const CliRun unknown =
      Cli({"--content", SB_CONTENT_DIR, "sim", "--level", "0", "--section", "Section_Atlantis"});
  // A wrong name on the command line gives 2, whereas broken content gives 1 in the tests above.
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("no section named 'Section_Atlantis' (known: "), std::string::npos)
      << unknown.err;
}

}  // namespace
