/*
 * Drives the ads controller with no provider, with the fake one and with the engine's, and checks
 * what each request answers and logs. Requests go from the controller to its provider and on to a
 * scripted screen, and the answer comes back through a callback that appends to a list in the
 * fixture. The answers arrive within the call, so no test steps a frame, and the order of the list
 * is the order of the requests. The last test enters one level higher, through the publisher SDK,
 * which turns the answer into earned or not earned.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/services/Ads.h"
#include "game/services/LocalPublisherSdk.h"
#include "support/EngineFixture.h"

namespace {
using engine::LogLevel;
using game::AdResult;

// A video screen that answers what it is told to.
class ScriptedVideo : public game::IFakeVideoAd {
 public:
  // Read at each Show, so a test can change it between two requests.
  AdResult answer = AdResult::Finished;
  int shows = 0;
  void Show(game::AdCallback callback) override {
    ++shows;
    callback(answer);
  }
};

class AdsTest : public sbtest::EngineTest {
 protected:
  // A null provider leaves the controller's field untouched, which is how the test without a
  // provider gets its case.
  game::AdsController& Controller(game::IAdsProvider* provider) {
    engine::GameObject& go = scene().CreateGameObject("Ads");
    auto& ads = go.AddComponent<game::AdsController>();
    if (provider != nullptr) ads.provider = provider;
    return ads;
  }
  // The callback holds this fixture by pointer, so it may be used only while the test runs.
  // Several callbacks share the one list.
  game::AdCallback Record() {
    return [this](AdResult r) { answers.push_back(r); };
  }
  std::vector<AdResult> answers;
};

TEST_F(AdsTest, WithoutAProviderEveryRequestFailsAtOnce) {
  game::AdsController& ads = Controller(nullptr);
  ads.ShowRewardedAd(Record());
  ads.ShowVideoAd(Record());
  EXPECT_EQ(answers, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
  // One error for each of the two requests, counted before the banner calls further down.
  EXPECT_EQ(log_.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "No video provider defined"));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "ShowRewardedAd"));
  EXPECT_FALSE(ads.RewardedVideoReady());
  EXPECT_FALSE(ads.BannerReady());
  ads.ShowBanner();
  ads.HideBanner();
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "HideBanner"));
}

TEST_F(AdsTest, TheFakeProviderShowsTheScreenItHasAndFailsForTheOther) {
  engine::GameObject& go = scene().CreateGameObject("Provider");
  auto& provider = go.AddComponent<game::FakeAdsProvider>();
  auto& video = go.AddComponent<ScriptedVideo>();
  // Only the plain video screen is set. The rewarded request therefore fails without reaching a
  // screen, which is why the screen counts a single show.
  provider.fakeVideoAdObj = &video;
  game::AdsController& ads = Controller(&provider);
  EXPECT_FALSE(ads.RewardedVideoReady());
  ads.ShowRewardedAd(Record());
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Rewarded ad provider not ready"));
  video.answer = AdResult::Skipped;
  ads.ShowVideoAd(Record());
  EXPECT_EQ(video.shows, 1);
  EXPECT_EQ(answers, (std::vector<AdResult>{AdResult::Failed, AdResult::Skipped}));
  ads.ShowBanner();
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Banner ad provider not ready"));
}

TEST_F(AdsTest, TheEngineProviderNeverHasAnAd) {
  auto& provider = scene().CreateGameObject("Engine").AddComponent<game::EngineAdsProvider>();
  game::AdsController& ads = Controller(&provider);
  EXPECT_FALSE(provider.InterstitialReady());
  EXPECT_FALSE(ads.RewardedVideoReady());
  provider.ShowRewardedAd(Record());
  ads.ShowVideoAd(Record());
  EXPECT_EQ(answers, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Interstitial ad provider not ready"));
}

TEST_F(AdsTest, TheLocalPublisherSdkRewardsOnlyAFinishedVideo) {
  game::LocalPublisherSdk sdk;
  std::vector<bool> earned;
  auto record = [&](bool ok) { earned.push_back(ok); };
  // Even with nobody to show the video the callback is called, with false, so the caller isn't
  // left waiting. It is the first of the three results checked at the end: false without a
  // controller, true for a finished video, false for a skipped one.
  sdk.ShowRewardedVideo(record, "");  // no ads controller in the scene yet
  engine::GameObject& go = scene().CreateGameObject("Provider");
  auto& provider = go.AddComponent<game::FakeAdsProvider>();
  auto& video = go.AddComponent<ScriptedVideo>();
  provider.fakeRewardedVideoAdObj = &video;
  Controller(&provider);
  EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
  sdk.ShowRewardedVideo(record, "");
  video.answer = AdResult::Skipped;
  sdk.ShowRewardedVideo(record, "");
  EXPECT_EQ(earned, (std::vector<bool>{false, true, false}));
}

}  // namespace
