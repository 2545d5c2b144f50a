// The game as a player meets it: the real program in a virtual X server (xvfb-run), driven by
// an input script through a whole session, then started again on the same data folder, which
// must find everything as it was left. Screenshots of every step go to the build folder
// (e2e-shots/).
//
// The script follows the game rather than a clock: each step waits for the log line that says
// the screen before it is up ("wait" lines), so a slow machine only makes the run longer.
// Frames run at a fixed duration, so the game's time, the seed's course and the autopilot's run
// do not depend on how slowly software GL draws.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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
// A twentieth of a second a frame: about three physics steps each, half the frames to draw of
// a 1/40 s step for the same play.
constexpr float kDt = 0.05f;
// A run that takes longer is stuck (the whole test has 1000 s in CMakeLists.txt): about 100 s
// on an idle machine, a few times that on a loaded two-core one.
constexpr int kRunSeconds = 800;
constexpr long long kStartCoins = 1000;
constexpr long long kCapPrice = 400;  // content/defs/skins/Skins.json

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

// A point of the 1080 x 1920 layout (origin bottom left) in window pixels.
std::string At(float x, float y) {
  return std::to_string(x * kScale) + " " + std::to_string(y * kScale);
}
std::string Tap(float x, float y, float at) {
  return "tap " + At(x, y) + " " + std::to_string(at) + "\n";
}

// Where the controls are, in layout units (see game/scene/MainInterface.cpp, EndScreens.cpp and
// ShopScreen.cpp).
constexpr float kClaim[] = {540, 190};
constexpr float kNoThanks[] = {540, 705};
constexpr float kTryAgain[] = {540, 370};
constexpr float kShop[] = {170, 1452};
constexpr float kCapSlot[] = {540, 725};  // the third cell: "?", Classic, Cap
constexpr float kBuy[] = {290, 185};
constexpr float kCloseOrSettings[] = {984, 1824};  // the shop's cross, the menu's gear
constexpr float kSoundToggle[] = {329, 466};       // on the main menu of a cleared level
// The settings' ">": the card (centred) is as tall as its rows; the language row is the
// fourth, under the title, Sound and Vibration.
constexpr float kNextLanguage[] = {860, 1038};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServerCanStart()) GTEST_SKIP() << "no X server can start here (xvfb-run missing or failing)";
    shots_ = fs::path(SB_E2E_OUT_DIR);
    fs::create_directories(shots_);
  }

  // Runs the game in a window for at most `frames` frames; returns its exit code. The desktop
  // speaks English; no --lang, so the language is the device's or the player's choice.
  int Play(const std::string& name, const std::string& script, int frames,
           const std::string& extra = "") {
    const fs::path scriptFile =
        data_.path().parent_path() / (data_.path().filename().string() + name + ".txt");
    std::ofstream(scriptFile) << script;
    const fs::path log = shots_ / (name + ".log");
    fs::remove(log);
    for (const auto& old : fs::directory_iterator(shots_)) {
      if (old.path().filename().string().rfind(name + "-", 0) == 0) fs::remove(old.path());
    }
    const std::string command =
        "LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 timeout " + std::to_string(kRunSeconds) + " xvfb-run -a -s '-screen 0 " +
        std::to_string(kWidth + 40) + "x" + std::to_string(kHeight + 40) + "x24' '" +
        std::string(SB_STACKBRIDGE) + "' --content '" + SB_CONTENT_DIR + "' --data-dir '" +
        data_.path().string() + "' --window " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " --dt " + std::to_string(kDt) + " --frames " +
        std::to_string(frames) + " --screenshot '" + (shots_ / name).string() +
        ".png' --input-script '" + scriptFile.string() + "' --log-file '" + log.string() +
        "' " + extra + " >'" + (shots_ / (name + ".out")).string() + "' 2>&1";
    const int code = std::system(command.c_str());
    fs::remove(scriptFile);
    log_ = ReadText(log);
    return code;
  }

  nlohmann::json Save() const {
    return nlohmann::json::parse(ReadText(data_.path() / "SavedData.json"), nullptr, false);
  }
  nlohmann::json Prefs() const {
    return nlohmann::json::parse(ReadText(data_.path() / "prefs.json"), nullptr, false);
  }

  // The count of inventory unit `type` in the save record (0 when absent).
  static long long Count(const nlohmann::json& save, int type) {
    const auto& keys = save["inventory"]["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i]["type"] == type) return save["inventory"]["values"][i].get<long long>();
    }
    return 0;
  }
  static bool Unlocked(const nlohmann::json& save, const std::string& skin) {
    for (const auto& entry : save["playerSkins"]["customizablesList"]) {
      if (entry["id"] == skin) return entry["unlocked"].get<bool>();
    }
    return false;
  }

  // Each of `lines` in the log, in that order; a failure names the first one missing.
  void ExpectInOrder(const std::vector<std::string>& lines) const {
    std::size_t from = 0;
    for (const std::string& line : lines) {
      const std::size_t at = log_.find(line, from);
      ASSERT_NE(at, std::string::npos) << "\"" << line << "\" missing (in order) from:\n" << log_;
      from = at + line.size();
    }
  }
  // Nothing went wrong that the game noticed.
  void ExpectNoWarnings() const {
    std::istringstream lines(log_);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("[error]") != std::string::npos || line.find("[warning]") != std::string::npos) {
        ADD_FAILURE() << line;
      }
    }
  }

  sbtest::TempFolder data_;
  fs::path shots_;
  std::string log_;
};

// Main menu -> Play -> a won round on autopilot -> victory -> Claim -> the next level's menu ->
// Play -> the player steers into the water -> game over -> No thanks -> Try again -> the shop
// -> buy the Cap -> close -> sound off, French in the settings -> the next round, in the Cap ->
// the window closed mid-round. Started again on the same folder: the level, coins, skin,
// language and sound are as they were left.
TEST_F(EndToEnd, APlayersSessionIsKeptAcrossARestart) {
  // A player who has saved up for a skin: the game's own save format, before the first start.
  std::ofstream(data_.path() / "SavedData.json")
      << R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[)" << kStartCoins
      << R"(]},"playerName":"","playerSkins":{"currentId":"","customizablesList":[]},)"
      << R"("vibrationEnabled":true,"audioEnabled":true})";
  std::string s = "clock real\n";
  s += "shot menu 0.5\nkey enter 1.5 0.1\nshot countdown 2.5\n";
  s += "wait VICTORY\nshot victory-0 0.05\nshot victory 2.5\n" + Tap(kClaim[0], kClaim[1], 3);
  s += "shot claimed 3.2\n";
  s += "wait built for level 1\nshot menu2-0 0\nshot menu2-1 0.1\nshot menu2 1\n";
  s += "key enter 1.5 0.1\n";
  // The player takes the runner from the autopilot and runs off the course into the water.
  s += "wait Enter Game\nkey left 0.5 8\n";
  s += "wait GAME OVER\nshot gameover-0 0.05\nshot gameover 1\n";
  s += Tap(kNoThanks[0], kNoThanks[1], 1.5f) + "shot declined 2.2\n";
  s += Tap(kTryAgain[0], kTryAgain[1], 3);
  s += "wait built for level 1\nshot menu3 1\n" + Tap(kShop[0], kShop[1], 1.5f);
  s += "shot shop-0 1.55\nshot shop 2.5\n" + Tap(kCapSlot[0], kCapSlot[1], 3);
  s += "shot cap 3.8\n" + Tap(kBuy[0], kBuy[1], 4.5f) + "shot bought 5.3\n";
  s += Tap(kCloseOrSettings[0], kCloseOrSettings[1], 6);
  s += "wait built for level 1\nshot menu4 1\n" + Tap(kSoundToggle[0], kSoundToggle[1], 1.5f);
  s += Tap(kCloseOrSettings[0], kCloseOrSettings[1], 3) + "shot settings 3.8\n";
  s += Tap(kNextLanguage[0], kNextLanguage[1], 4.5f) + "shot language 5.2\n";
  s += "key escape 6 0.1\nshot french 6.5\nkey enter 7.5 0.1\n";
  s += "wait the player wears Cap\nshot capround 2.5\nclose 3\n";
  ASSERT_EQ(Play("run1", s, 8000, "--seed 1 --autopilot"), 0) << log_;
  ExpectInOrder({"Language: English, from the device", "Main menu shown: first frame",
                 "Countdown of level 0: the player wears Classic", "Enter Game", "VICTORY",
                 "Coins: +", "built for level 1", "Countdown of level 1: the player wears Classic",
                 "Autopilot: the player steers", "GAME OVER", "built for level 1",
                 "Coins: -400 paid", "built for level 1", "Language chosen: French",
                 "Countdown of level 1: the player wears Cap", "Window closed: quitting"});
  ExpectNoWarnings();
  EXPECT_EQ(log_.find("VICTORY", log_.find("Countdown of level 1")), std::string::npos)
      << "the steered round was won";
  std::smatch won;
  ASSERT_TRUE(std::regex_search(log_, won, std::regex(R"(Coins: \+(\d+), (\d+) held)")));
  const long long claimed = std::stoll(won[1]);
  EXPECT_GT(claimed, 0);
  EXPECT_EQ(std::stoll(won[2]), kStartCoins + claimed);
  for (const char* shot : {"menu", "victory", "claimed", "gameover", "declined", "shop", "bought",
                           "settings", "language", "capround"}) {
    EXPECT_TRUE(fs::is_regular_file(shots_ / ("run1-" + std::string(shot) + ".png"))) << shot;
  }

  const nlohmann::json save = Save();
  ASSERT_FALSE(save.is_discarded()) << "SavedData.json does not parse";
  EXPECT_EQ(Count(save, 11), 1) << "won once, lost once: " << save.dump();
  EXPECT_EQ(Count(save, 0), kStartCoins + claimed - kCapPrice) << save.dump();
  EXPECT_EQ(save["playerSkins"]["currentId"], "Cap");
  EXPECT_TRUE(Unlocked(save, "Cap"));
  EXPECT_FALSE(save["audioEnabled"].get<bool>()) << "the sound was switched off";
  EXPECT_TRUE(save["vibrationEnabled"].get<bool>());
  const nlohmann::json prefs = Prefs();
  ASSERT_FALSE(prefs.is_discarded());
  EXPECT_EQ(prefs.value("language", ""), "fr");

  // Started again: the menu over level 1 in French, the record as it was left.
  ASSERT_EQ(Play("run2", "clock real\nshot menu 1\nclose 1.5\n", 600), 0) << log_;
  ExpectInOrder({"Language: French, from the player's choice", "built for level 1 ",
                 "Main menu shown", "Window closed: quitting"});
  ExpectNoWarnings();
  EXPECT_TRUE(fs::is_regular_file(shots_ / "run2-menu.png"));
  const nlohmann::json again = Save();
  ASSERT_FALSE(again.is_discarded());
  EXPECT_EQ(Count(again, 11), 1);
  EXPECT_EQ(Count(again, 0), Count(save, 0));
  EXPECT_EQ(again["playerSkins"], save["playerSkins"]);
  EXPECT_EQ(again["audioEnabled"], save["audioEnabled"]);
  EXPECT_EQ(again["vibrationEnabled"], save["vibrationEnabled"]);
  EXPECT_EQ(Prefs().value("language", ""), "fr");
}

}  // namespace
