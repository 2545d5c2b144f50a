#pragma once
// FreeCoinsRVButton: a button that grants MetaDef.freeCoinsRv coins for a rewarded video
// (placed in the shop, which shows it only when CanShow()). The coins come only when the video
// was watched to the end: a skipped, failed or unanswered video grants nothing. One request at
// a time; its wait closes on the answer or after videoTimeout seconds of real time.
//
//   button.Setup(&app);   // the amount on offer shows on cointsCounter

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/ui/AdWait.h"

namespace engine {
class Button;
}  // namespace engine

namespace game {

class AppController;
class UIIncrementableCounter;

class FreeCoinsRVButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<UIIncrementableCounter> cointsCounter;
  engine::Ref<AppController> app;
  float videoTimeout = 90.0f;

  void Setup(AppController* controller);
  bool CanShow() const;
  void OnClick();

  bool waitingForVideo() const { return videoWait_.waiting(); }

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<FreeCoinsRVButton>& f);

 private:
  int32_t Amount() const;

  AdWait videoWait_;
  engine::Ref<engine::Button> subscribedTo_;
};

}  // namespace game
