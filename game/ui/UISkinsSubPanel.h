#pragma once
// UISkinsSubPanel<Def, Data, Slot>: one page of the shop for a kind of customization handled
// by a CustomizableController<Def, Data>: a grid of slots (Slot is a UISkinSlot<Def, Data>),
// the selection, and the buttons that wear or buy the selected one.
//
//   - Tapping a slot selects its skin (a locked one too, with canSelectLocked, to see it and
//     its price); selecting an owned skin wears it at once.
//   - The purchase button shows for a locked selection with its price (its animator's "on"
//     says whether the coins cover it); buying wears the skin at once.
//   - The apply button shows for an owned skin that is not the one worn.
//   - addRandomSlot puts a slot without a skin first; what it does when tapped is
//     OnRandomSlotClick (nothing here; the skin panel draws with it).
//
// While IsBusy() (a draw playing out) taps on slots and both buttons do nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PoolsManager.h"
#include "game/meta/AppController.h"
#include "game/meta/CustomizableController.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UISkinsSubPanelBase.h"
#include "game/ui/UIUtil.h"

namespace game {

template <class Def, class Data, class Slot>
class UISkinsSubPanel : public UISkinsSubPanelBase {
 public:
  using Controller = CustomizableController<Def, Data>;

  engine::Ref<Slot> slotPrefab;
  engine::Ref<engine::Transform> cont;
  engine::Ref<engine::Button> applyButton;
  engine::Ref<engine::Button> purchaseButton;
  engine::Ref<engine::Animator> purchaseButtonAnim;  // "on": the coins cover the selection
  engine::Ref<UIIncrementableCounter> purchaseCost;
  engine::Ref<engine::GameObject> lockedIcon;
  engine::Ref<engine::Animator> buttonAnim;  // "On": this panel's tab is the open one
  // Optional: the selected skin's name.
  engine::Ref<TextWrapper> selectionTitle;
  bool addRandomSlot = false;
  int addEmptySlots = 0;
  std::string tabTitleLocKey;
  bool canSelectLocked = true;

  engine::Ref<AppController> app;
  std::vector<engine::Ref<Slot>> slots;
  engine::Event<> onSelectionChanged;

  Slot* CurrentSelection() const { return currentSelection_.Get(); }

  virtual Controller& GetController() = 0;
  virtual std::vector<Def*> GetSkinList() { return GetController().GetDefList(); }

  void Setup(AppController& application) override {
    app = &application;
    InitSlots();
    engine::Ref<UISkinsSubPanel> self(this);
    if (purchaseButton) {
      purchaseButton->onClick.AddListener([self] {
        if (self && self->CurrentSelection() != nullptr && self->CurrentSelection()->skinDef)
          self->OnPurchaseSkin(*self->CurrentSelection()->skinDef);
      });
    }
    if (applyButton) {
      applyButton->onClick.AddListener([self] {
        if (self && self->CurrentSelection() != nullptr && self->CurrentSelection()->skinDef)
          self->OnApplySkin(*self->CurrentSelection()->skinDef);
      });
    }
    Controller& controller = GetController();
    controller.onPurchased.AddListener([self](Def&) {
      if (self) self->Refresh(false);
    });
    controller.onChanged.AddListener([self] {
      if (self) self->Refresh(false);
    });
  }

  std::string GetTabTitle() override { return UIUtil::Localize(tabTitleLocKey); }

  void InitSlots() {
    const Def* wasSelected =
        currentSelection_ && currentSelection_->skinDef ? currentSelection_->skinDef.Get() : nullptr;
    const bool randomWasSelected = currentSelection_ && !currentSelection_->skinDef;
    currentSelection_ = nullptr;
    if (cont) {
      // Off at once, so the grid never lays out old and new cells together for a frame.
      std::vector<engine::Ref<engine::GameObject>> old;
      for (engine::Transform* child : cont->children()) old.emplace_back(&child->gameObject());
      for (auto& go : old) {
        if (!go) continue;
        go->SetActive(false);
        PoolsManager::ReleaseObject(*go);
      }
    }
    const std::vector<Def*> skins = GetSkinList();
    slots.clear();
    if (addRandomSlot) {
      Slot* random = CreateSlot(nullptr);
      if (random != nullptr && randomWasSelected) {
        random->SetSelected(true);
        currentSelection_ = random;
      }
    }
    for (Def* skin : skins) {
      Slot* slot = CreateSlot(skin);
      if (slot == nullptr) continue;
      if (wasSelected != nullptr && skin == wasSelected) {
        slot->SetSelected(true);
        currentSelection_ = slot;
      } else if (wasSelected != nullptr || randomWasSelected) {
        slot->SetSelected(false);
      }
    }
    if (cont) {
      for (int i = 0; i < addEmptySlots; ++i) {
        engine::GameObject& pad = cont->gameObject().scene().CreateGameObject("Empty", cont.Get());
        pad.SetLayer(cont->gameObject().layer());
        pad.template AddComponent<engine::RectTransform>();
      }
    }
  }

  Slot* CreateSlot(Def* skinDef) {
    if (!slotPrefab || !cont) return nullptr;
    Slot* slot = PoolsManager::InstantiatePrefab(*slotPrefab, cont.Get(), engine::Vector3(0.0f),
                                                 engine::QuaternionIdentity(), true);
    if (slot == nullptr) return nullptr;
    slot->gameObject().SetActive(true);
    slot->transform().SetAsLastSibling();
    engine::Ref<UISkinsSubPanel> self(this);
    slot->Setup(GetController(), skinDef, [self](Def* skin) {
      if (self) self->OnSlotClick(skin);
    });
    slots.emplace_back(slot);
    return slot;
  }

  void Refresh(bool full) override {
    if (!gameObject().activeInHierarchy()) return;
    if (full) InitSlots();
    for (auto& slot : slots) {
      if (!slot) continue;
      slot->Refresh();
      if (slot->selected) currentSelection_ = slot.Get();
    }
    RefreshSelection();
  }

  virtual void RefreshSelection() {
    Slot* s = currentSelection_.Get();
    if (s == nullptr) {
      // Nothing of this page is selected (the worn skin is on another): nothing to wear or
      // buy here, and the name is the worn skin's, which the stage shows.
      if (applyButton) applyButton->gameObject().SetActive(false);
      if (purchaseButton) purchaseButton->gameObject().SetActive(false);
      if (lockedIcon) lockedIcon->SetActive(false);
      Def* worn = GetController().GetCurrent();
      if (selectionTitle) selectionTitle->SetText(worn != nullptr ? GetSkinTitle(*worn) : std::string());
      return;
    }
    Def* skin = s->skinDef.Get();
    // The random slot has no skin: nothing to wear or buy.
    const bool locked = skin != nullptr && !s->IsUnlocked();
    const bool owned = skin != nullptr && !locked;
    if (applyButton) applyButton->gameObject().SetActive(owned && !s->IsCurrent());
    if (purchaseButton) {
      if (purchaseCost) purchaseCost->Init(s->GetPurchaseCost());
      purchaseButton->gameObject().SetActive(locked);
      if (locked && purchaseButtonAnim) purchaseButtonAnim->SetBool("on", s->CanPurchase());
    }
    if (lockedIcon) lockedIcon->SetActive(locked);
    if (selectionTitle) selectionTitle->SetText(skin != nullptr ? GetSkinTitle(*skin) : std::string());
  }

  void SelectCurrent() override {
    Def* current = GetController().GetCurrent();
    for (auto& slot : slots) {
      if (slot && slot->skinDef && slot->skinDef.Get() == current) {
        SelectSkin(current);
        return;
      }
    }
  }

  void ReselectLast() override {
    if (Slot* s = currentSelection_.Get()) SelectSkin(s->skinDef.Get());
  }

  void OnShow() override {
    UISkinsSubPanelBase::OnShow();
    if (buttonAnim) buttonAnim->SetBool("On", true);
    RefreshSelection();
  }

  void OnHide() override {
    UISkinsSubPanelBase::OnHide();
    if (buttonAnim) buttonAnim->SetBool("On", false);
  }

  // nullptr selects the random slot.
  void SelectSkin(Def* skin) {
    currentSelection_ = nullptr;
    for (auto& slot : slots) {
      if (!slot) continue;
      const bool match = slot->skinDef.Get() == skin;
      slot->SetSelected(match);
      if (match) currentSelection_ = slot.Get();
    }
    RefreshSelection();
    Controller& controller = GetController();
    if (skin != nullptr && controller.IsUnlocked(*skin)) controller.SetCurrentValue(*skin);
    onSelectionChanged.Invoke();
  }

  void OnSlotClick(Def* skin) {
    if (IsBusy()) return;
    if (skin == nullptr) {
      OnRandomSlotClick();
      return;
    }
    if (canSelectLocked || GetController().IsUnlocked(*skin)) SelectSkin(skin);
  }

  // A bought skin is worn at once, and selected again so that onSelectionChanged tells the
  // shop (its stage shows the skin worn).
  void OnPurchaseSkin(Def& skin) {
    if (IsBusy()) return;
    if (GetController().Purchase(skin)) SelectSkin(&skin);
  }

  void OnApplySkin(Def& skin) {
    if (IsBusy()) return;
    if (GetController().IsUnlocked(skin)) SelectSkin(&skin);
  }

  static void Reflect(engine::Fields<UISkinsSubPanel>& f) {
    f("slotPrefab", &UISkinsSubPanel::slotPrefab);
    f("cont", &UISkinsSubPanel::cont);
    f("applyButton", &UISkinsSubPanel::applyButton);
    f("purchaseButton", &UISkinsSubPanel::purchaseButton);
    f("purchaseButtonAnim", &UISkinsSubPanel::purchaseButtonAnim);
    f("purchaseCost", &UISkinsSubPanel::purchaseCost);
    f("lockedIcon", &UISkinsSubPanel::lockedIcon);
    f("buttonAnim", &UISkinsSubPanel::buttonAnim);
    f("selectionTitle", &UISkinsSubPanel::selectionTitle);
    f("addRandomSlot", &UISkinsSubPanel::addRandomSlot);
    f("addEmptySlots", &UISkinsSubPanel::addEmptySlots);
    f("tabTitleLocKey", &UISkinsSubPanel::tabTitleLocKey);
    f("canSelectLocked", &UISkinsSubPanel::canSelectLocked);
  }

 protected:
  // The random slot was tapped (and no draw is playing out).
  virtual void OnRandomSlotClick() {}
  // The name shown for the selection; empty by default.
  virtual std::string GetSkinTitle(Def&) { return {}; }

  engine::Ref<Slot> currentSelection_;
};

}  // namespace game
