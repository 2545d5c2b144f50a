#pragma once
// PublisherSdk: the game's side of the publisher's advertising and consent SDK. The game talks
// to the SDK only through this interface; LocalPublisherSdk is the stand-in that runs without
// the publisher's library (desktop, tests), and the one in force until another is installed.
//
//   std::string cohort = game::PublisherSdk::Current().GetABTestCohort();
//   game::PublisherSdk::Install(&mySdk);   // not owned; nullptr goes back to the local one

#include <functional>
#include <string>
#include <vector>

namespace game {

class IPublisherSdk {
 public:
  virtual ~IPublisherSdk() = default;

  // The A/B test cohort the publisher assigned to this player; "" when none.
  virtual std::string GetABTestCohort() = 0;
  // Every cohort name of the running A/B test.
  virtual std::vector<std::string> GetABTestCohorts() = 0;
  // Moves the player to another cohort (the debug menu's cohort switch).
  virtual void SetABTestCohort(const std::string& cohort) = 0;

  // Ads. The SDK answers every request once, on the main thread, possibly before the call
  // returns. Without an ad service: nothing is available and every request completes at once
  // with no reward.
  // `onComplete(true)` when the reward was earned. `rewardedType` is "" (none) in this game.
  virtual void ShowRewardedVideo(std::function<void(bool)> onComplete,
                                 const std::string& /*rewardedType*/) {
    if (onComplete) onComplete(false);
  }
  virtual bool IsRewardedVideoAvailable() { return false; }
  // Shown or not by the SDK's own pacing unless `ignoreConditions`; `onClosed` runs once either
  // way.
  virtual void ShowInterstitial(std::function<void()> onClosed, bool /*ignoreConditions*/,
                                const std::string& /*interstitialType*/) {
    if (onClosed) onClosed();
  }
  virtual void ShowBanner() {}

  // Consent and the publisher's own screens, asked for by the menus.
  virtual void ShowConsentBanner() {}
  virtual void ShowCrossPromo() {}
  virtual void HideCrossPromo() {}
  // Whether privacy-consent rules apply to this player; `answer` runs once, later or at once.
  virtual void IsGdprApplicable(std::function<void(bool)> answer) {
    if (answer) answer(false);
  }
  virtual void ShowGdprSettings() {}

  // Round events, with the level name ("level_1" for the first level).
  virtual void GameStarted(const std::string& /*levelName*/) {}
  virtual void GameFinished(bool /*levelCompleted*/, double /*score*/,
                            const std::string& /*levelName*/) {}
};

class PublisherSdk {
 public:
  static IPublisherSdk& Current();
  static void Install(IPublisherSdk* sdk);
};

}  // namespace game
