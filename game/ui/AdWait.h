#pragma once
// AdWait: one answer awaited from the publisher SDK (a rewarded video, an interstitial), with a
// deadline so that a screen never waits for ever. The first of the answer and the deadline
// (real time, so a slowed or paused game does not stretch it) closes the wait and calls
// `onClose` once; whatever comes after that, a late answer or a second one, is dropped.
// Beginning a new wait, or Cancel(), drops the one under way without calling it.
//
//   std::function<void(bool)> answer = wait.Begin(30.0f, [](bool answered, bool watched) {
//     if (answered && watched) GiveReward();
//   });
//   app.ShowRewardedVideo("respawn", answer);
//   ...
//   wait.Tick();   // every frame of the screen that waits

#include <cstdint>
#include <functional>
#include <memory>

namespace game {

class AdWait {
 public:
  // `answered` is false when the deadline closed the wait; `value` is the SDK's answer (false
  // for a timeout, true for an interstitial that closed).
  using OnClose = std::function<void(bool answered, bool value)>;

  AdWait();

  // The callback to hand to the SDK; it may be called before Begin's caller returns.
  std::function<void(bool)> Begin(float timeoutSeconds, OnClose onClose);
  // The same for an interstitial's parameterless callback.
  std::function<void()> BeginInterstitial(float timeoutSeconds, OnClose onClose);
  // Closes a wait whose deadline has passed.
  void Tick();
  void Cancel();
  bool waiting() const;

 private:
  struct State {
    uint64_t id = 0;
    bool waiting = false;
    double deadline = 0.0;
    OnClose onClose;
  };
  static void Close(State& state, bool answered, bool value);

  std::shared_ptr<State> state_;
};

}  // namespace game
