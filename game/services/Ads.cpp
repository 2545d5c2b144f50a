/*
 * Routes ad requests from the controller to its provider and reports refusals through the caller's
 * callback. The controller checks that a provider is set, then that it is ready, and only then
 * hands the callback over. The fake provider passes it on to a screen object, while the engine
 * provider refuses outright. Banner calls carry no callback, so their refusals are only logged.
 */
#include "game/services/Ads.h"

#include "engine/core/Log.h"

namespace game {

namespace {
// Calling an empty std::function throws, so this check lets callers pass no callback.
void Answer(const AdCallback& callback, AdResult result) {
  if (callback) callback(result);
}
}  // namespace

void AdsController::Reflect(engine::Fields<AdsController>& f) {
  f("provider", &AdsController::provider);
}

void AdsController::ShowVideoAd(AdCallback callback) {
  engine::Log::Info("ShowVideoAd");
  if (!provider) {
    engine::Log::Error("No video provider defined", this);
    Answer(callback, AdResult::Failed);
    return;
  }
  if (provider->InterstitialReady()) {
    // The callback now belongs to the provider, so the return matters: falling through would
    // answer the request a second time.
    provider->ShowInterstitialAd(std::move(callback));
    return;
  }
  engine::Log::Info("Interstitial ad provider not ready");
  Answer(callback, AdResult::Failed);
}

void AdsController::ShowRewardedAd(AdCallback callback) {
  engine::Log::Info("ShowRewardedAd");
  if (!provider) {
    engine::Log::Error("No video provider defined", this);
    Answer(callback, AdResult::Failed);
    return;
  }
  if (provider->RewardedReady()) {
    provider->ShowRewardedAd(std::move(callback));
    return;
  }
  engine::Log::Info("Rewarded ad provider not ready");
  Answer(callback, AdResult::Failed);
}

// The provider is tested first, so a missing one reads as not ready instead of being dereferenced.
bool AdsController::RewardedVideoReady() { return provider && provider->RewardedReady(); }

bool AdsController::BannerReady() { return provider && provider->BannerReady(); }

void AdsController::ShowBanner() {
  engine::Log::Info("ShowBanner");
  if (!provider) {
    engine::Log::Info("No video provider defined");
    return;
  }
  if (provider->BannerReady()) {
    provider->ShowBanner();
  } else {
    engine::Log::Info("Banner ad provider not ready");
  }
}

void AdsController::HideBanner() {
  engine::Log::Info("HideBanner");
  if (!provider) {
    engine::Log::Info("No video provider defined");
    return;
  }
  // Readiness is not asked here, so a banner already showing can be hidden even when no further
  // one is available.
  provider->HideBanner();
}

void FakeAdsProvider::Reflect(engine::Fields<FakeAdsProvider>& f) {
  f("fakeVideoAdObj", &FakeAdsProvider::fakeVideoAdObj);
  f("fakeRewardedVideoAdObj", &FakeAdsProvider::fakeRewardedVideoAdObj);
}

void FakeAdsProvider::ShowInterstitialAd(AdCallback callback) {
  // The same condition that InterstitialReady reports, repeated for callers that go to the
  // provider without asking first.
  if (!fakeVideoAdObj) {
    Answer(callback, AdResult::Failed);
    return;
  }
  fakeVideoAdObj->Show(std::move(callback));
}

void FakeAdsProvider::ShowRewardedAd(AdCallback callback) {
  if (!fakeRewardedVideoAdObj) {
    Answer(callback, AdResult::Failed);
    return;
  }
  fakeRewardedVideoAdObj->Show(std::move(callback));
}

void EngineAdsProvider::Reflect(engine::Fields<EngineAdsProvider>& f) {
  f("rewardedPlacementId", &EngineAdsProvider::rewardedPlacementId);
  f("simplePlacementId", &EngineAdsProvider::simplePlacementId);
  f("bannerPlacementId", &EngineAdsProvider::bannerPlacementId);
  f("androidGameId", &EngineAdsProvider::androidGameId);
  f("iosGameId", &EngineAdsProvider::iosGameId);
  f("debugMode", &EngineAdsProvider::debugMode);
}

// The callback runs inside this call, so callers must have their state in order before they ask.
void EngineAdsProvider::ShowInterstitialAd(AdCallback callback) {
  Answer(callback, AdResult::Failed);
}

void EngineAdsProvider::ShowRewardedAd(AdCallback callback) { Answer(callback, AdResult::Failed); }

}  // namespace game
