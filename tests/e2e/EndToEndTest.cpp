// The game as a player meets it: the real program in a virtual X server (xvfb-run), driven
// by an input script from the main menu through a won round and its victory screen, then
// quit; a second start on the same data folder must find the level and coins as they were
// left. Screenshots of every step go to the build folder (e2e-shots/).
//
// Frames run at a fixed duration, so game time, and with it the script, the seed's course and
// the autopilot's run, are the same on every machine however slowly software GL draws.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;

// Small enough for software GL to keep up, large enough that every text still reads.
constexpr int kWidth = 360;
constexpr int kHeight = 640;
constexpr float kScale = kWidth / 1080.0f;  // screens are laid out for 1080 x 1920
constexpr float kDt = 1.0f / 30.0f;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool XServerCanStart() {
  return std::system("command -v xvfb-run >/dev/null 2>&1 && "
                     "xvfb-run -a -s '-screen 0 640x480x24' true >/dev/null 2>&1") == 0;
}

// A tap at a point of the 1080 x 1920 layout (origin bottom left).
std::string Tap(float x, float y, float at) {
  return "tap " + std::to_string(x * kScale) + " " + std::to_string(y * kScale) + " " +
         std::to_string(at) + "\n";
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServerCanStart()) GTEST_SKIP() << "no X server can start here (xvfb-run missing or failing)";
    shots_ = fs::path(SB_E2E_OUT_DIR);
    fs::create_directories(shots_);
  }

  // Runs the game in a window for at most `frames` frames; returns its exit code.
  int Play(const std::string& name, const std::string& script, int frames,
           const std::string& shots, const std::string& extra = "") {
    const fs::path scriptFile = data_.path().parent_path() / (data_.path().filename().string() + name + ".txt");
    std::ofstream(scriptFile) << script;
    const fs::path log = shots_ / (name + ".log");
    fs::remove(log);
    const std::string command =
        "timeout 240 xvfb-run -a -s '-screen 0 " + std::to_string(kWidth + 40) + "x" +
        std::to_string(kHeight + 40) + "x24' '" + std::string(SB_STACKBRIDGE) + "' --content '" +
        SB_CONTENT_DIR + "' --data-dir '" + data_.path().string() + "' --lang en --window " +
        std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --dt " + std::to_string(kDt) +
        " --frames " + std::to_string(frames) + " --screenshot '" + (shots_ / name).string() +
        ".png' --shots " + shots + " --input-script '" + scriptFile.string() + "' --log-file '" +
        log.string() + "' " + extra + " >'" + (shots_ / (name + ".out")).string() + "' 2>&1";
    const int code = std::system(command.c_str());
    fs::remove(scriptFile);
    log_ = ReadText(log);
    return code;
  }

  nlohmann::json Save() const {
    return nlohmann::json::parse(ReadText(data_.path() / "SavedData.json"), nullptr, false);
  }

  // The count of inventory unit `type` in the save record (0 when absent).
  static long long Count(const nlohmann::json& save, int type) {
    const auto& keys = save["inventory"]["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i]["type"] == type) return save["inventory"]["values"][i].get<long long>();
    }
    return 0;
  }

  // Where `text` occurs in the log after `from`, or npos.
  std::size_t Find(const std::string& text, std::size_t from = 0) const {
    return log_.find(text, from);
  }

  sbtest::TempFolder data_;
  fs::path shots_;
  std::string log_;
};

// Main menu -> Play -> a won round on autopilot -> the victory screen -> Claim -> the next
// level's menu -> the window closed; started again on the same folder, the game is on the
// next level with the coins won.
TEST_F(EndToEnd, AWonRoundIsCollectedAndKeptAcrossARestart) {
  std::string script = "clock real\n";
  script += "key enter 1.5 0.1\n";            // Play
  script += Tap(540, 190, 34.0f);              // Claim, on the victory screen
  script += "close 38\n";
  ASSERT_EQ(Play("run1", script, 1400, "30,600,960,1110", "--seed 1 --autopilot"), 0) << log_;
  const std::size_t menu = Find("Main menu shown: first frame");
  const std::size_t play = Find("Enter Game", menu);
  const std::size_t won = Find("VICTORY", play);
  const std::size_t quit = Find("Window closed: quitting", won);
  EXPECT_NE(menu, std::string::npos);
  EXPECT_NE(play, std::string::npos) << "Play started no round";
  EXPECT_NE(won, std::string::npos) << "the autopilot's round was not won";
  EXPECT_NE(quit, std::string::npos) << "the script's close did not quit";
  EXPECT_EQ(Find("GAME OVER"), std::string::npos);
  for (const char* shot : {"run1-30.png", "run1-600.png", "run1-960.png", "run1-1110.png"}) {
    EXPECT_TRUE(fs::is_regular_file(shots_ / shot)) << shot;
  }
  const nlohmann::json save = Save();
  ASSERT_FALSE(save.is_discarded()) << "SavedData.json does not parse";
  EXPECT_EQ(Count(save, 11), 1) << "the next level after a won first level: " << save.dump();
  const long long coins = Count(save, 0);
  EXPECT_GT(coins, 0) << "Claim banked no coins: " << save.dump();

  // Started again: the menu over level 1, the record as it was left.
  ASSERT_EQ(Play("run2", "clock real\nclose 1\n", 200, "20"), 0) << log_;
  EXPECT_NE(Find("built for level 1 "), std::string::npos) << log_;
  EXPECT_NE(Find("Window closed: quitting"), std::string::npos);
  const nlohmann::json again = Save();
  EXPECT_EQ(Count(again, 11), 1);
  EXPECT_EQ(Count(again, 0), coins);
  EXPECT_EQ(again["playerSkins"], save["playerSkins"]);
  EXPECT_EQ(again["audioEnabled"], save["audioEnabled"]);
}

}  // namespace
