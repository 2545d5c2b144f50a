#pragma once
// UICharacSlot: a slot of the player-skin panels. Besides the slot's own looks, its animator
// has "Gacha" (set by every refresh: the slot takes part in draws) and "GachaOn" (the draw's
// highlight is on it); gachaResultFx shows on the slot a draw gave.

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/meta/PlayerSkinData.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/ui/UISkinSlot.h"

namespace engine {
class GameObject;
}

namespace game {

class UICharacSlot : public UISkinSlot<PlayerSkinDef, PlayerSkinData> {
 public:
  engine::Ref<engine::GameObject> gachaResultFx;

  bool Refresh() override;
  void SetGachaHighlight(bool highlight);
  void SetAsGachaResult();

  static void Reflect(engine::Fields<UICharacSlot>& f);
};

}  // namespace game
