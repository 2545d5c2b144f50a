#pragma once
// UISkinSlot<Def, Data>: one cell of a shop panel's grid: the thumbnail of one customization
// of a CustomizableController<Def, Data>, or no customization at all (the panel's random
// slot). Its animator's bools say what it shows: "Current" (worn), "Selected" (the panel's
// selection), "Unlocked"; a looks component on the slot turns them into pictures. The price
// label, when set, shows the skin's price on the lock.
//
//   slot.Setup(skins, &bunny, [&](PlayerSkinDef* s) { panel.OnSlotClick(s); });
//   slot.Refresh();     // true when its skin is unlocked
//
// Slots come from a pool and are set up again on reuse: Setup replaces the click handler of
// the previous use.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/meta/CustomizableController.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UISkinSlotBase.h"

namespace game {

template <class Def, class Data>
class UISkinSlot : public UISkinSlotBase {
 public:
  using Controller = CustomizableController<Def, Data>;
  using ClickHandler = std::function<void(Def*)>;

  std::vector<engine::Ref<engine::Image>> thumbnails;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> notif;  // shown only when IsNew(), which never is
  engine::Ref<Def> skinDef;
  engine::Ref<TextWrapper> priceLabel;  // optional: the price, on the lock
  // Optional: shown instead of the thumbnails on a slot without a skin.
  engine::Ref<engine::GameObject> emptyMark;
  bool selected = false;

  Controller* controller() const { return controller_; }

  void Setup(Controller& controller, Def* def, ClickHandler onClick) {
    controller_ = &controller;
    skinDef = def;
    if (def != nullptr) {
      for (auto& image : thumbnails) {
        if (image) image->sprite = def->thumbnail;
      }
      if (priceLabel) priceLabel->SetText(std::to_string(def->GetPurchaseCost()));
    }
    for (auto& image : thumbnails) {
      if (image) image->gameObject().SetActive(def != nullptr);
    }
    if (emptyMark) emptyMark->SetActive(def == nullptr);
    if (auto* button = gameObject().template GetComponent<engine::Button>()) {
      if (hasClickListener_) button->onClick.RemoveListener(clickListener_);
      hasClickListener_ = true;
      engine::Ref<Def> clicked(def);
      const bool hasSkin = def != nullptr;
      clickListener_ = button->onClick.AddListener([onClick, clicked, hasSkin] {
        // A skin gone since (a content reload) is no skin: the handler is not given a dead one.
        if (onClick && (!hasSkin || clicked)) onClick(hasSkin ? clicked.Get() : nullptr);
      });
    }
    SetSelected(IsCurrent());
  }

  // The animator's state for the slot as it is now; true when its skin is unlocked.
  virtual bool Refresh() {
    if (!gameObject().activeInHierarchy()) return false;
    if (!skinDef) {
      SetBool("Current", false);
      SetBool("Selected", selected);
      SetBool("Unlocked", true);
      if (notif) notif->SetActive(false);
      return false;
    }
    const bool unlocked = IsUnlocked();
    SetBool("Unlocked", unlocked);
    if (unlocked) {
      SetBool("Current", IsCurrent());
      SetBool("Selected", selected);
      if (notif) notif->SetActive(IsNew());
      return true;
    }
    if (notif) notif->SetActive(false);
    return false;
  }

  void SetSelected(bool value) {
    selected = value;
    if (gameObject().activeInHierarchy()) SetBool("Selected", value);
  }

  bool IsNew() const { return false; }
  bool IsCurrent() const {
    return controller_ != nullptr && skinDef && controller_->GetCurrent() == skinDef.Get();
  }
  bool IsUnlocked() const {
    return controller_ != nullptr && skinDef && controller_->IsUnlocked(*skinDef);
  }
  bool CanPurchase() const {
    return controller_ != nullptr && skinDef && controller_->CanPurchase(*skinDef);
  }
  int64_t GetPurchaseCost() const { return skinDef ? skinDef->GetPurchaseCost() : 0; }
  engine::Sprite* GetThumb() const { return skinDef ? skinDef->thumbnail.Get() : nullptr; }

  static void Reflect(engine::Fields<UISkinSlot>& f) {
    f("thumbnails", &UISkinSlot::thumbnails);
    f("animator", &UISkinSlot::animator);
    f("notif", &UISkinSlot::notif);
    f("skinDef", &UISkinSlot::skinDef);
    f("priceLabel", &UISkinSlot::priceLabel);
    f("emptyMark", &UISkinSlot::emptyMark);
  }

 protected:
  void SetBool(const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
  }

 private:
  Controller* controller_ = nullptr;
  engine::ListenerId clickListener_ = 0;
  bool hasClickListener_ = false;
};

}  // namespace game
