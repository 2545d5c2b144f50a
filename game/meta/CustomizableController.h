#pragma once
// CustomizableController<Def, Data>: which customizations of one kind (skins) the player has
// unlocked and which one is selected, kept in the save record. A plain object, not a
// component: whoever owns it wires where the catalogue and the saved state live, how a
// customization is put into effect and how coins are paid.
//
//   PlayerSkinController skins(saves, metaDef, apply, pay);   // see PlayerSkinController.h
//   PlayerSkinDef* worn = skins.GetCurrent();     // first start: the first skin, unlocked
//   if (!skins.IsUnlocked(bunny) && skins.Purchase(bunny)) skins.SetCurrentValue(bunny);
//
// A customization's saved entry is made the first time its state is looked at, and the file
// is written then; `unlocked` only ever goes from false to true. A price of 0 is free: such a
// customization is unlocked without an entry. A negative price is a content error (reported
// at load): it is never sold, since paying it would give coins.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/foundation/TransactionUnit.h"
#include "game/meta/CustomizableDataBase.h"
#include "game/meta/SavedData.h"
#include "game/meta/SavedDataController.h"
#include "game/meta/SavedDataTUType.h"

namespace game {

template <class Def, class Data>
class CustomizableController {
 public:
  using GetDefListDelegate = std::function<std::vector<Def*>()>;
  using GetSavedDataDelegate = std::function<CustomizablesDataBase<Data>&(SavedData&)>;
  using ApplyDelegate = std::function<void(Def&)>;
  using PayDelegate = std::function<bool(const TransactionUnit<SavedDataTUType>&)>;

  // A debug override of the current customization; empty normally.
  engine::Ref<Def> ForcedValue;
  engine::Event<> onChanged;        // after the current customization was set
  engine::Event<Def&> onPurchased;  // after a customization was unlocked

  CustomizableController(SavedDataController& savedDataController, GetDefListDelegate getDefList,
                         GetSavedDataDelegate getSavedData, ApplyDelegate apply, PayDelegate pay)
      : savedDataController_(&savedDataController),
        getDefListDelegate_(std::move(getDefList)),
        getSavedDataDelegate_(std::move(getSavedData)),
        applyDelegate_(std::move(apply)),
        payDelegate_(std::move(pay)) {}
  virtual ~CustomizableController() = default;
  CustomizableController(const CustomizableController&) = delete;
  CustomizableController& operator=(const CustomizableController&) = delete;

  // The catalogue, in its authored order, without empty entries.
  std::vector<Def*> GetDefList() const {
    std::vector<Def*> list = getDefListDelegate_ ? getDefListDelegate_() : std::vector<Def*>();
    std::erase(list, nullptr);
    return list;
  }

  // The forced value, else the saved selection, else the first of the catalogue (which is
  // then unlocked and selected). nullptr only when the catalogue is empty.
  Def* GetCurrent() {
    if (ForcedValue) return ForcedValue.Get();
    if (Def* saved = GetSavedValue()) return saved;
    SetDefault();
    return GetSavedValue();
  }

  // The saved entry of the current customization; nullptr only when the catalogue is empty.
  Data* GetCurrentData() {
    Def* current = GetCurrent();
    return current != nullptr ? &GetData(*current) : nullptr;
  }

  // The saved entry of `def`, made (locked) and saved when it has none yet.
  Data& GetData(const Def& def) {
    auto& list = State().customizablesList;
    for (Data& entry : list) {
      if (entry.id == def.name()) return entry;
    }
    Data entry;
    entry.id = def.name();
    entry.unlocked = false;
    list.push_back(std::move(entry));
    savedDataController_->SaveData();
    return State().customizablesList.back();
  }

  // Unlocks and selects the first customization of the catalogue.
  virtual void SetDefault() {
    const std::vector<Def*> list = GetDefList();
    if (list.empty()) {
      engine::Log::Error("The customization catalogue is empty: there is no default to select");
      return;
    }
    GetData(*list.front()).unlocked = true;
    SetCurrentValue(*list.front());
  }

  void ApplyCurrent() {
    if (Def* current = GetCurrent()) SetCurrentValue(*current);
  }

  // Selects `def` whether unlocked or not (callers only select unlocked ones), puts it into
  // effect, raises onChanged and saves.
  void SetCurrentValue(Def& def) {
    GetData(def);
    State().currentId = def.name();
    if (applyDelegate_) applyDelegate_(def);
    onChanged.Invoke();
    savedDataController_->SaveData();
  }

  virtual std::vector<Def*> GetUnlockedList() {
    std::vector<Def*> unlocked;
    for (Def* def : GetDefList()) {
      if (IsUnlocked(*def)) unlocked.push_back(def);
    }
    return unlocked;
  }

  // The coins cover the price (a negative price is never for sale).
  bool CanPurchase(const Def& def) {
    if (def.GetPurchaseCost() < 0) return false;
    return savedDataController_->SavedData().inventory.HasCost(PriceOf(def));
  }

  // Pays the price and unlocks `def`; false, with nothing changed, when the payment is
  // refused, when `def` is already unlocked (nothing is charged twice) or its price is
  // negative.
  bool Purchase(Def& def) {
    if (def.GetPurchaseCost() < 0) {
      engine::Log::Error(def.name() + " has a negative price and is not for sale");
      return false;
    }
    if (IsUnlocked(def)) {
      engine::Log::Warning(def.name() + " is already unlocked: nothing was charged");
      return false;
    }
    if (!payDelegate_ || !payDelegate_(PriceOf(def))) return false;
    SetUnlocked(def);
    return true;
  }

  // Marks `def` unlocked, raises onPurchased and saves.
  void SetUnlocked(Def& def) {
    GetData(def).unlocked = true;
    onPurchased.Invoke(def);
    savedDataController_->SaveData();
  }

  // Free customizations are unlocked without a look at the saved state.
  bool IsUnlocked(const Def& def) {
    if (def.GetPurchaseCost() == 0) return true;
    return GetData(def).unlocked;
  }
  bool IsUnlocked(std::string_view id) {
    for (Def* def : GetDefList()) {
      if (def->name() == id) return IsUnlocked(*def);
    }
    return false;
  }

 protected:
  SavedDataController& savedDataController() { return *savedDataController_; }
  bool Pay(const TransactionUnit<SavedDataTUType>& cost) {
    return payDelegate_ && payDelegate_(cost);
  }

 private:
  CustomizablesDataBase<Data>& State() {
    return getSavedDataDelegate_(savedDataController_->SavedData());
  }

  Def* GetSavedValue() {
    const std::string& id = State().currentId;
    for (Def* def : GetDefList()) {
      if (def->name() == id) return def;
    }
    return nullptr;
  }

  static TransactionUnit<SavedDataTUType> PriceOf(const Def& def) {
    return TransactionUnit<SavedDataTUType>(SavedDataTUType::CURRENCY, def.GetPurchaseCost());
  }

  engine::Ref<SavedDataController> savedDataController_;
  GetDefListDelegate getDefListDelegate_;
  GetSavedDataDelegate getSavedDataDelegate_;
  ApplyDelegate applyDelegate_;
  PayDelegate payDelegate_;
};

}  // namespace game
