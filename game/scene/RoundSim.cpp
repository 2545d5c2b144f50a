#include "game/scene/RoundSim.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/round/RankData.h"
#include "game/round/Section.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/runners/AI.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/ObstacleOvercomer.h"
#include "game/runners/Player.h"
#include "game/runners/SwerveRotate.h"
#include "game/scene/MainScene.h"

namespace game {

namespace {

constexpr float kCountdownSeconds = 3.0f;

float DistanceXZ(const engine::Vector3& a, const engine::Vector3& b) {
  return glm::distance(engine::Vector2(a.x, a.z), engine::Vector2(b.x, b.z));
}

// Progress of one runner towards the finish while the race runs.
struct Watch {
  engine::Ref<Character> character;
  SimRunner result;
  float best = 0.0f;          // nearest horizontal distance to the finish so far
  float lastProgress = 0.0f;  // game clock of the last progress
  bool climbing = false;      // climbing at the last look
};

void Observe(Watch& w, const engine::Vector3& finish, float now, float raceStart,
             const SimSettings& settings) {
  Character& c = *w.character;
  const bool climbing = c.obstacleOvercomer && c.obstacleOvercomer->isOvercoming();
  if (climbing && !w.climbing) ++w.result.climbs;
  w.climbing = climbing;
  const bool racing = !c.Dead() && !(c.WinHandler && c.WinHandler->WinZone);
  const engine::Vector3 position = c.transform().position();
  const float d = DistanceXZ(position, finish);
  if (!racing || d < w.best - settings.progressStep) {
    w.best = std::min(w.best, d);
    w.lastProgress = now;
    return;
  }
  if (!w.result.stuck && now - w.lastProgress >= settings.stuckSeconds) {
    w.result.stuck = true;
    w.result.stuckAt = w.lastProgress - raceStart;
    w.result.stuckPosition = position;
  }
}

// After the line: aim a few units ahead on the run-out's middle line, which brings a runner that
// crossed the line at a slant, or was thrown to the side, back in and past finished runners.
void SteerDownRunOut(Character& c, const engine::Vector3& finish, float sign) {
  if (!c.WinHandler || !c.WinHandler->WinZone || c.WinHandler->Won || !c.swerve) return;
  const engine::Vector3 p = c.transform().position();
  const engine::Vector3 aim(finish.x - p.x, 0.0f, 6.0f * sign);
  c.swerve->SetTargetRotation(engine::Quat::LookRotation(aim));
}

}  // namespace

int SimRound::StuckCount() const {
  return static_cast<int>(
      std::count_if(runners.begin(), runners.end(), [](const SimRunner& r) { return r.stuck; }));
}

namespace {

// Plays the round warmed up in `core`: the autopilot, the countdown (started by
// `startCounter`), the race until it ends. `warmupAt` and `firstFrame` are the clocks when the
// warm-up began.
SimRound PlayWarmedUpRound(engine::Engine& engine, CoreController* core, int64_t level,
                           int32_t seed, const SimSettings& settings,
                           const std::function<void()>& startCounter, float warmupAt,
                           uint64_t firstFrame) {
  SimRound round;
  round.level = level;
  round.seed = seed;
  auto state = [core] { return core->GameStateMachine.CurrentState(); };
  Section* section = core->CurrentSection();
  Player* player = core->CurrentPlayer();
  if (section == nullptr || player == nullptr || !player->character) {
    round.outcome = "unfinished";
    return round;
  }
  round.section = section->gameObject().name();
  const engine::Vector3 finish = section->WinPosition;

  // The autopilot: the player's runner gets the AI's steering; the round controller's speed
  // and pickup ratios apply to the AI runners only, so the player runs at its own speed.
  AI& pilot = player->gameObject().AddComponent<AI>();
  pilot.character = player->character;
  pilot.Setup(finish);
  // An AI stops building and steering at the finish; the player's runner builds on over the
  // run-out, whose end (out of planks, or the best tile) ends its round, and is steered down its
  // middle as a player would (SteerDownRunOut), whatever heading or place it crossed the line in.
  if (Character& c = *player->character; c.WinHandler) {
    engine::Ref<BridgeCreator> builder = c.bridgeCreator;
    c.WinHandler->onReachEnd.AddListener([builder] {
      if (builder) builder->IsActive = true;
    });
  }
  // Courses run along z, one way or the other (sections may be laid reversed).
  const float runOutSign = finish.z >= player->transform().position().z ? 1.0f : -1.0f;

  std::vector<Watch> watches;
  for (const auto& c : core->AllCharacters()) {
    Watch w;
    w.character = c;
    w.result.name = c->Name();
    w.result.player = c.Get() == player->character.Get();
    watches.push_back(std::move(w));
  }
  // Shared with the listeners, which live as long as the runners and the round controller.
  auto knockOuts = std::make_shared<std::map<const Character*, int32_t>>();
  for (const auto& c : core->AllCharacters()) {
    const Character* who = c.Get();
    c->onKillOpponent.AddListener([knockOuts, who](Character&) { ++(*knockOuts)[who]; });
  }

  // A won tournament round before the last ends the round without the won state.
  auto tournamentRoundWon = std::make_shared<bool>(false);
  const auto tournamentListener =
      core->onTournamentRoundWon.AddListener([tournamentRoundWon] { *tournamentRoundWon = true; });

  startCounter();
  pilot.Prepare();
  const float goAt = engine::Time::time() + kCountdownSeconds;
  while (engine::Time::time() + 1e-4f < goAt) engine.Step(settings.frameDt);
  core->Go();
  pilot.StartRunning();
  const float raceStart = engine::Time::time();
  for (Watch& w : watches) {
    w.best = DistanceXZ(w.character->transform().position(), finish);
    w.lastProgress = raceStart;
  }

  while (state() == &core->GS_STARTED && !*tournamentRoundWon &&
         engine::Time::time() - raceStart < settings.maxGameTime) {
    if (settings.beforeRaceFrame) settings.beforeRaceFrame();
    engine.Step(settings.frameDt);
    if (settings.afterRaceFrame) settings.afterRaceFrame();
    SteerDownRunOut(*player->character, finish, runOutSign);
    const float now = engine::Time::time();
    for (Watch& w : watches) {
      if (w.character) Observe(w, finish, now, raceStart, settings);
    }
  }

  if (state() == &core->GS_WON) {
    round.outcome = "won";
  } else if (*tournamentRoundWon) {
    round.outcome = "tournament round won";
  } else if (state() == &core->GS_GAME_OVER) {
    round.outcome = "game over";
  } else {
    round.outcome = "unfinished";
    // The race is given up at the time bound: say so, and where the player stood, rather than
    // leave only an outcome in a table or a JSON field.
    const engine::Vector3 at = player->character->transform().position();
    const auto stuck = std::count_if(watches.begin(), watches.end(),
                                     [](const Watch& w) { return w.result.stuck; });
    engine::Log::Warning(fmt::format(
        "level {} seed {} ({}): the race still runs after {:.0f} s, the most a round may take; "
        "stopped as unfinished with the player at ({:.1f}, {:.1f}, {:.1f}) and {} runner(s) "
        "stuck",
        level, seed, round.section, settings.maxGameTime, at.x, at.y, at.z, stuck));
  }
  core->onTournamentRoundWon.RemoveListener(tournamentListener);
  round.gameTime = engine::Time::time() - warmupAt;
  round.raceTime = engine::Time::time() - raceStart;
  round.frames = engine::Time::frameCount() - firstFrame;
  round.coins = core->currencies().CurrenciesWon;
  if (player->character->WinHandler && player->character->WinHandler->LastMultiplier) {
    round.multiplier = player->character->WinHandler->LastMultiplier->multiplier;
  }
  for (Watch& w : watches) {
    if (!w.character) continue;
    Character& c = *w.character;
    SimRunner r = w.result;
    r.rank = c.Rank->Rank;
    if (c.Rank->FinishTime >= 0.0f) r.finishTime = c.Rank->FinishTime - raceStart;
    if (c.Rank->DeathTime >= 0.0f) r.deathTime = c.Rank->DeathTime - raceStart;
    r.planksLaid = c.bridgeCreator ? c.bridgeCreator->PlanksLaid() : 0;
    r.knockOuts = (*knockOuts)[&c];
    r.endPosition = c.transform().position();
    round.runners.push_back(r);
  }
  std::stable_sort(round.runners.begin(), round.runners.end(),
                   [](const SimRunner& a, const SimRunner& b) { return a.rank < b.rank; });
  return round;
}

}  // namespace

SimRound SimulateRound(engine::Engine& engine, int64_t level, int32_t seed,
                       const SimSettings& settings) {
  CoreController* core = FindCoreController(engine);
  if (core == nullptr) {
    SimRound round;
    round.level = level;
    round.seed = seed;
    round.outcome = "unfinished";
    return round;
  }
  const uint64_t firstFrame = engine::Time::frameCount();
  const float warmupAt = engine::Time::time();
  // The cosmetic generators follow the seed too, so a round repeats exactly.
  core->SeedCosmetics(seed);
  core->ForceSeed(level, seed);
  core->Warmup(level, "Player", 0);
  return PlayWarmedUpRound(engine, core, level, seed, settings, [core] { core->StartCounter(); },
                           warmupAt, firstFrame);
}

namespace {

// A tap on a menu button: the action runs in a frame's Update, as the interface's clicks do,
// so what it releases is gone by the end of that frame, before the next physics step.
class SimTap : public engine::Behaviour {
 public:
  std::function<void()> action;
  void Update() override {
    if (!action) return;
    std::function<void()> run = std::move(action);
    action = nullptr;
    run();
  }
};

}  // namespace

CareerSummary SimulateCareer(engine::Engine& engine, int32_t rounds, int32_t firstSeed,
                             const SimSettings& settings,
                             const std::function<void(const SimRound&)>& onRound) {
  CareerSummary summary;
  CoreController* core = FindCoreController(engine);
  AppController* app = FindAppController(engine);
  if (core == nullptr || app == nullptr) return summary;
  summary.played = true;
  engine::Ref<SimTap> tapper(&engine.scene().CreateGameObject("SimTap").AddComponent<SimTap>());
  auto tap = [&engine, &settings, tapper](std::function<void()> action) {
    tapper->action = std::move(action);
    engine.Step(settings.frameDt);
  };
  bool nextTournamentRound = false;
  for (int32_t i = 0; i < rounds; ++i) {
    const int32_t seed = firstSeed + i;
    const int64_t level = app->GetPlayerLevel();
    const uint64_t firstFrame = engine::Time::frameCount();
    const float warmupAt = engine::Time::time();
    core->SeedCosmetics(seed);
    std::function<void()> start = [&tap, app] { tap([app] { app->Go(); }); };
    if (nextTournamentRound) {
      // The next round of the tournament: the same course, no menu in between.
      tap([app] { app->StartNextRound(); });
      start = [] {};
    } else {
      core->ForceSeed(level, seed);
      if (i == 0) {
        engine.Step(settings.frameDt);  // the first frame: the application's own warm-up
      } else {
        tap([app] { app->Quit(); });  // the end-of-round screen's way back to the menu
      }
    }
    SimRound round =
        PlayWarmedUpRound(engine, core, level, seed, settings, start, warmupAt, firstFrame);
    nextTournamentRound = round.outcome == "tournament round won";
    if (round.outcome == "won") {
      // The victory screen's hand-over, without the rewarded multiplier.
      Player* player = core->CurrentPlayer();
      core->currencies().Collect(player != nullptr ? &player->transform() : nullptr);
    }
    CareerState career;
    career.level = app->GetPlayerLevel();
    career.coins = app->GetCurrencies();
    career.bestScore = app->GetBestScore();
    round.career = career;
    ++summary.rounds;
    if (round.Ended()) ++summary.ended;
    if (onRound) onRound(round);
  }
  return summary;
}

std::string FormatRound(const SimRound& round) {
  std::string text = fmt::format(
      "level {} seed {} {}: {} after {:.1f} s of race ({} frames), multiplier x{}, {} coins",
      round.level, round.seed, round.section, round.outcome, round.raceTime, round.frames,
      round.multiplier, round.coins);
  if (round.StuckCount() > 0) text += fmt::format(", {} STUCK", round.StuckCount());
  if (round.career) {
    text += fmt::format("; saved: level {}, {} coins, best score {}", round.career->level,
                        round.career->coins, round.career->bestScore);
  }
  text += "\n  rank  name                  finish    death   planks  knock-outs  climbs\n";
  auto seconds = [](float t) { return t >= 0.0f ? fmt::format("{:.1f}", t) : std::string("-"); };
  for (const SimRunner& r : round.runners) {
    text += fmt::format(
        "  {:>4}  {:<20}  {:>6}  {:>6}  {:>7}  {:>10}{}\n", r.rank, r.name + (r.player ? " *" : ""),
        seconds(r.finishTime), seconds(r.deathTime), r.planksLaid, r.knockOuts,
        r.stuck ? fmt::format("  stuck from {:.1f} s at ({:.1f}, {:.1f}, {:.1f})", r.stuckAt,
                              r.stuckPosition.x, r.stuckPosition.y, r.stuckPosition.z)
                : std::string());
  }
  return text;
}

namespace {

nlohmann::ordered_json RoundToJson(const SimRound& round) {
  auto time = [](float t) { return t >= 0.0f ? nlohmann::ordered_json(t) : nullptr; };
  nlohmann::ordered_json r;
  r["level"] = round.level;
  r["seed"] = round.seed;
  r["section"] = round.section;
  r["outcome"] = round.outcome;
  r["raceTime"] = round.raceTime;
  r["gameTime"] = round.gameTime;
  r["frames"] = round.frames;
  r["multiplier"] = round.multiplier;
  r["coins"] = round.coins;
  r["stuck"] = round.StuckCount();
  nlohmann::ordered_json ranking = nlohmann::ordered_json::array();
  for (const SimRunner& s : round.runners) {
    nlohmann::ordered_json e;
    e["name"] = s.name;
    e["player"] = s.player;
    e["rank"] = s.rank;
    e["finishTime"] = time(s.finishTime);
    e["deathTime"] = time(s.deathTime);
    e["planksLaid"] = s.planksLaid;
    e["knockOuts"] = s.knockOuts;
    e["climbs"] = s.climbs;
    e["endPosition"] = {s.endPosition.x, s.endPosition.y, s.endPosition.z};
    e["stuck"] = s.stuck;
    if (s.stuck) {
      e["stuckAt"] = s.stuckAt;
      e["stuckPosition"] = {s.stuckPosition.x, s.stuckPosition.y, s.stuckPosition.z};
    }
    ranking.push_back(std::move(e));
  }
  r["ranking"] = std::move(ranking);
  if (round.career) {
    r["saved"] = {{"level", round.career->level},
                  {"coins", round.career->coins},
                  {"bestScore", round.career->bestScore}};
  }
  return r;
}

}  // namespace

std::string RoundsToJson(const std::vector<SimRound>& rounds) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const SimRound& round : rounds) all.push_back(RoundToJson(round));
  return all.dump(2);
}

RoundsJsonWriter::RoundsJsonWriter(std::FILE* out) : out_(out) {}

std::string RoundJson(const SimRound& round) { return RoundToJson(round).dump(2); }

void RoundsJsonWriter::Add(const SimRound& round) { AddJson(RoundJson(round)); }

void RoundsJsonWriter::AddJson(std::string_view text) {
  // The element as the array's dump would indent it: every line two spaces in.
  std::string indented = "  ";
  for (char ch : text) {
    indented += ch;
    if (ch == '\n') indented += "  ";
  }
  std::fputs(count_ == 0 ? "[\n" : ",\n", out_);
  std::fputs(indented.c_str(), out_);
  std::fflush(out_);
  ++count_;
}

void RoundsJsonWriter::Finish() {
  std::fputs(count_ == 0 ? "[]\n" : "\n]\n", out_);
  std::fflush(out_);
}

}  // namespace game
