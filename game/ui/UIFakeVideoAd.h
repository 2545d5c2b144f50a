#pragma once
// UIFakeVideoAd: the full-screen stand-in for a video ad. Show() puts it up and starts its
// clock (unscaled time, so it runs on while the game is paused); its gauge fills over
// `duration` seconds, after which the finish control appears. Finish() answers Finished, an
// allowed Skip() answers Skipped, and either closes the screen.
//
// Each Show is answered exactly once: a second Show while one is up answers the first as
// Skipped before taking the new request, and a Finish or Skip after the screen closed does
// nothing (no second reward).
//
//   UIFakeVideoAd& ad = BuildFakeVideoAd(ui, ui.Canvas("Ads", 1000), /*canSkip=*/true);
//   fakeProvider.fakeRewardedVideoAdObj = &ad;

#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/services/Ads.h"

namespace engine {
class Component;
}  // namespace engine

namespace game {

class ScreenBuilder;

class UIFakeVideoAd : public IFakeVideoAd {
 public:
  AdCallback callback;    // the caller to answer; kept after closing
  float duration = 5.0f;  // seconds of real time
  bool canSkip = true;
  engine::Ref<engine::Image> gaugeImage;         // filled; optional
  engine::Ref<engine::GameObject> finishButton;  // shown once the video has run its length
  float startTime = 0.0f;                        // unscaled time of the Show

  void Show(AdCallback newCallback) override;
  void Finish();
  void Skip();
  // Shown and not yet answered.
  bool Pending() const { return pending; }

  void Update() override;

  static void Reflect(engine::Fields<UIFakeVideoAd>& f);

 private:
  void Answer(AdResult result);

  bool pending = false;
};

// Builds the screen over the whole of `canvas`, inactive until shown: a dark panel, the
// localised "ad_title", a progress gauge, a "skip" control (when canSkip) and a "continue"
// control that finishes the video.
UIFakeVideoAd& BuildFakeVideoAd(ScreenBuilder& ui, engine::Component& canvas, bool canSkip);

}  // namespace game
