#pragma once
// Rounds played by several worker processes at once, for `stackbridge sim --jobs N`. Each
// worker is a fork of this process that takes the next round nobody has started yet (a
// counter the workers share), plays it and sends its printed text back over a pipe; the
// parent hands the rounds on strictly in their order, whatever order they end in, so the
// output is the same as one process playing them one after the other.
//
//   std::string error;
//   const int code = stackbridge::PlayRoundsInWorkers(
//       {.rounds = 200, .jobs = 8},
//       [&](int32_t i) -> std::variant<stackbridge::PlayedRound, stackbridge::RoundFailure> {...},
//       [&](int32_t i, const stackbridge::PlayedRound& r) { print(r.text); },
//       [&](int32_t done) { bar(done); }, error);
//
// A worker that can't play a round (play returns a RoundFailure) or dies stops the run: the
// others are ended, and the code says what happened.

#include <cstdint>
#include <functional>
#include <variant>
#include <string>

namespace stackbridge {

struct PlayedRound {
  std::string text;  // what is printed for the round
  bool ended = false;
};

// What play returns for a round it could not play: the exit code the run should end with
// (the reason is already on stderr).
struct RoundFailure {
  int code = 1;
};

struct RoundWorkersOptions {
  int32_t rounds = 1;
  int32_t jobs = 1;  // worker processes; never more than rounds
};

// The cores this process may run on (its CPU affinity), at least 1.
int32_t AvailableCores();

// 0 when every round was played and handed on. Otherwise the failure's code (a worker could
// not play a round and has said why on stderr), 1 (a worker died, which `error` describes) or
// 2 (no worker could be started, `error` says why).
int PlayRoundsInWorkers(const RoundWorkersOptions& options,
                        const std::function<std::variant<PlayedRound, RoundFailure>(int32_t index)>& play,
                        const std::function<void(int32_t index, const PlayedRound&)>& deliver,
                        const std::function<void(int32_t done)>& progress, std::string& error);

}  // namespace stackbridge
