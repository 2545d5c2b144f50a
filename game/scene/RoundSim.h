#pragma once
// Whole rounds played without a window and as fast as the machine allows: the player's runner
// is driven by an autopilot that steers like an AI runner (an AI on the player's runner), the
// countdown runs, and the round ends in won or game over. Every runner is watched for being
// stuck: no progress towards the finish for `stuckSeconds` of game time while the round is
// started.
//
//   game::RegisterTypes(); game::LoadGameContent(engine, contentDir); game::BuildMainScene(engine);
//   game::SimRound r = game::SimulateRound(engine, level, seed, {});
//   // or, with game::BuildMainScene(engine, {.meta = true}):
//   game::SimulateCareer(engine, 10, seed, {}, nullptr);
//   std::puts(game::FormatRound(r).c_str());

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace engine {
class Engine;
}

namespace game {

struct SimSettings {
  float frameDt = 1.0f / 60.0f;  // game seconds per frame
  float maxGameTime = 180.0f;    // a round still running after this is unfinished
  float stuckSeconds = 10.0f;    // no progress for this long while started: stuck
  float progressStep = 0.5f;     // a runner progresses when it gets this much nearer the finish
  // Called right before and right after each frame of the race (from the go to the end), for
  // benchmarks that look at what one frame costs.
  std::function<void()> beforeRaceFrame, afterRaceFrame;
};

struct SimRunner {
  std::string name;
  bool player = false;
  int32_t rank = 0;
  float finishTime = -1.0f;  // seconds since the start; -1: did not finish
  float deathTime = -1.0f;   // seconds since the start; -1: did not die
  int32_t planksLaid = 0;
  int32_t knockOuts = 0;
  int32_t climbs = 0;  // ledges and banks gripped and climbed onto
  bool stuck = false;
  float stuckAt = -1.0f;  // seconds since the start, when the stuck spell began
  engine::Vector3 stuckPosition{0.0f};
  engine::Vector3 endPosition{0.0f};  // where the runner was when the round ended
};

// What the save record holds after a round of a career.
struct CareerState {
  int64_t level = 0;
  int64_t coins = 0;
  int64_t bestScore = 0;
};

struct SimRound {
  int64_t level = 0;
  int32_t seed = 0;
  std::string section;
  std::string outcome;    // "won", "game over", or "unfinished"
  float gameTime = 0.0f;  // seconds from the warm-up to the end
  float raceTime = 0.0f;  // seconds from the start to the end
  uint64_t frames = 0;
  int32_t multiplier = 0;          // of the last multiplier tile the player crossed; 0: none
  int32_t coins = 0;               // the player's round coins
  std::vector<SimRunner> runners;  // by rank
  std::optional<CareerState> career;  // rounds of a career only

  bool Ended() const { return outcome != "unfinished"; }
  int StuckCount() const;
};

// Plays one round of `level` with `seed` in `engine`, whose main scene is built.
SimRound SimulateRound(engine::Engine& engine, int64_t level, int32_t seed,
                       const SimSettings& settings);

// What a career leaves once its rounds have been heard: the counts, not the rounds, so a
// career of any length holds no more than one round at a time (the save is on the disk).
struct CareerSummary {
  bool played = false;  // false: the scene has no application or core controller
  int32_t rounds = 0;   // rounds played
  int32_t ended = 0;    // of them, rounds that ended in won or game over
  bool AllEnded() const { return ended == rounds; }
};

// Plays `rounds` rounds on from the saved level through the scene's application controller
// (a scene built with the meta game, before its first frame), as a player who never watches an
// ad would: play, race, take the coins of a won round, back to the menu. Round i is played with
// seed firstSeed + i. onRound hears each round as it ends; the round is dropped after it.
CareerSummary SimulateCareer(engine::Engine& engine, int32_t rounds, int32_t firstSeed,
                             const SimSettings& settings,
                             const std::function<void(const SimRound&)>& onRound);

// One block of text per round: the header line and the ranking table.
std::string FormatRound(const SimRound& round);
// The rounds as a JSON array (stuck runners included).
std::string RoundsToJson(const std::vector<SimRound>& rounds);
// One round of that array, on its own (indented as a top-level value).
std::string RoundJson(const SimRound& round);

// The same JSON text, written round by round as they end (and flushed), so a long run keeps
// nothing but the file and a killed one leaves every round it finished.
class RoundsJsonWriter {
 public:
  explicit RoundsJsonWriter(std::FILE* out);
  void Add(const SimRound& round);
  // One round's element as RoundJson gives it (made elsewhere, a worker process's round).
  void AddJson(std::string_view roundJson);
  void Finish();  // closes the array (and the line)

 private:
  std::FILE* out_;
  std::size_t count_ = 0;
};

}  // namespace game
