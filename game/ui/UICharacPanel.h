#pragma once
// UICharacPanel: the shop's page of one rarity of player skins: the skins of that rarity in
// catalogue order, and the gacha button that draws one of its locked skins.
//
// A draw (DrawGacha) picks the skin first, without taking coins, then plays the highlight:
// it hops stepCount times over the locked slots (never twice in a row on the same one),
// slowing down by stepIncDuration per hop from stepStartDuration, then settles on the drawn
// skin for one more, longest, pause. Only then is it paid and given (AppController's
// ConfirmGacha), worn, selected, and onGachaComplete raised for the shop's particles. While
// it plays, every control of the panel that spends coins or changes the worn skin does
// nothing (IsBusy), and the shop keeps its tabs and its close button still.
//
// The confirmation checks again that the skin is still locked and the coins still cover the
// draw (they may have been spent in between): when it refuses, nothing is taken or given, the
// highlight goes out and the gacha button plays "TooExpensive", as a draw that can't be paid
// does at once.
//
// The random slot (addRandomSlot) draws like the gacha button: it is the same draw.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/meta/PlayerSkinData.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/services/SFX.h"
#include "game/ui/UICharacSlot.h"
#include "game/ui/UISkinsSubPanel.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class FreeCoinsRVButton;

class UICharacPanel : public UISkinsSubPanel<PlayerSkinDef, PlayerSkinData, UICharacSlot> {
 public:
  PlayerSkinRarity rarity = PlayerSkinRarity::COMMON;
  engine::Ref<engine::GameObject> gachaButton;
  engine::Ref<engine::Animator> gachaButtonAnim;  // trigger "TooExpensive"
  engine::Ref<UIIncrementableCounter> gachaCost;
  // The shop's free-coins video offer: shown with the gacha button when a video is there to
  // watch, hidden while a draw plays and when nothing is left to draw.
  engine::Ref<FreeCoinsRVButton> freeCoinsRVButton;
  engine::Event<> onGachaComplete;
  SFX gachaTickSFX;  // each hop of a draw's highlight, and its landing on the result

  Controller& GetController() override;
  std::vector<PlayerSkinDef*> GetSkinList() override;
  void Setup(AppController& application) override;
  void Refresh(bool full) override;
  bool IsBusy() const override { return drawing_; }

  void RefreshGachaButton();
  // The gacha button.
  void DrawGacha();

  void OnDisable() override;

  static void Reflect(engine::Fields<UICharacPanel>& f);

 protected:
  void OnRandomSlotClick() override { DrawGacha(); }
  std::string GetSkinTitle(PlayerSkinDef& skin) override { return skin.GetLocalizedName(); }

 private:
  engine::Routine Gacha(engine::Ref<PlayerSkinDef> result);
  void TooExpensive();

  bool drawing_ = false;
};

}  // namespace game
