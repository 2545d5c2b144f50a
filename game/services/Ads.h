#pragma once
// The toolkit's own ads layer: AdsController asks its provider for an interstitial video, a
// rewarded video or a banner, and the provider answers once through an AdCallback.
// FakeAdsProvider shows a stand-in video screen (IFakeVideoAd, built by the interface as
// UIFakeVideoAd) that the player finishes or skips; EngineAdsProvider is an empty shell that
// never has an ad. Nothing here goes to a network.
//
//   ads.provider = &fakeProvider;            // authored
//   ads.ShowRewardedAd([](AdResult r) { if (r == AdResult::Finished) GiveReward(); });
//
// To "answer" is to call the callback with a result; without a provider or a ready ad the
// answer is Failed, before the call returns.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "game/foundation/UniqueInstance.h"

namespace game {

enum class AdResult : int32_t { Finished = 0, Skipped = 1, Failed = 2 };

using AdCallback = std::function<void(AdResult)>;

class IAdsProvider : public engine::Behaviour {
 public:
  virtual bool InterstitialReady() = 0;
  virtual void ShowInterstitialAd(AdCallback callback) = 0;
  virtual bool RewardedReady() = 0;
  virtual void ShowRewardedAd(AdCallback callback) = 0;
  virtual bool BannerReady() { return false; }
  virtual void ShowBanner() {}
  virtual void HideBanner() {}
};

// A full-screen stand-in video: the interface's UIFakeVideoAd.
class IFakeVideoAd : public engine::Behaviour {
 public:
  // Shows the screen; `callback` is answered exactly once (finished, skipped, or skipped when
  // another Show comes first).
  virtual void Show(AdCallback callback) = 0;
};

class AdsController : public UniqueInstance<AdsController> {
 public:
  engine::Ref<IAdsProvider> provider;  // may be missing

  // Logs "ShowVideoAd"; answers Failed, with "No video provider defined" (error) or
  // "Interstitial ad provider not ready", when it can't show one.
  void ShowVideoAd(AdCallback callback);
  // Logs "ShowRewardedAd"; the same with "Rewarded ad provider not ready".
  void ShowRewardedAd(AdCallback callback);
  bool RewardedVideoReady();
  bool BannerReady();
  void ShowBanner();
  void HideBanner();

  static void Reflect(engine::Fields<AdsController>& f);
};

class FakeAdsProvider : public IAdsProvider {
 public:
  engine::Ref<IFakeVideoAd> fakeVideoAdObj;          // interstitials; may be missing
  engine::Ref<IFakeVideoAd> fakeRewardedVideoAdObj;  // rewarded videos; may be missing

  bool InterstitialReady() override { return static_cast<bool>(fakeVideoAdObj); }
  void ShowInterstitialAd(AdCallback callback) override;
  bool RewardedReady() override {
    return static_cast<bool>(fakeRewardedVideoAdObj);
  }
  void ShowRewardedAd(AdCallback callback) override;

  static void Reflect(engine::Fields<FakeAdsProvider>& f);
};

// The engine's own ad service is not part of this build: nothing is ever ready and every
// request answers Failed at once.
class EngineAdsProvider : public IAdsProvider {
 public:
  std::string rewardedPlacementId = "rewardedVideo";
  std::string simplePlacementId = "video";
  std::string bannerPlacementId = "banner";
  std::string androidGameId;
  std::string iosGameId;
  bool debugMode = false;

  bool InterstitialReady() override { return false; }
  void ShowInterstitialAd(AdCallback callback) override;
  bool RewardedReady() override { return false; }
  void ShowRewardedAd(AdCallback callback) override;

  static void Reflect(engine::Fields<EngineAdsProvider>& f);
};

}  // namespace game
